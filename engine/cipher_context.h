// SPDX-License-Identifier: GPL-3.0-or-later
// The hash and cipher state through which one operation's cryptography runs:
// opened once per operation, with a password for encrypting and decrypting
// or with a fresh hash for hashing, and closed when the operation ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

#include "engine/failure.h"
#include "engine/lwx2_keys.h"
#include "platform/crypto.h"

struct CipherContext {
  platform::Sha256Hash hHash;
  std::uint8_t pbDigest[platform::kSha256DigestLength] = {};
  std::uint32_t cbDigest = 0;  // 0 while closed
  platform::AesGcmKey hKey;
  // Format 2: the password and what Argon2id made of it (engine/lwx2_keys.h);
  // the files a lockwren-cli run has in flight share one.
  std::shared_ptr<lwx2::KeyRing> format2Keys;
  // What encrypting writes: format 1, or format 2 at this cost. Settings,
  // not secrets: closing keeps them.
  int writeFormat = 1;
  lwx2::KdfCost kdfCost = lwx2::kDefaultKdfCost;

  // The key of the password, and format 2's key ring; nothing else of the
  // password or its digest stays (the ring lets the password go when
  // encrypting in format 1, or once format 2's key material exists). On
  // failure *function names the call that failed and the context is closed
  // again.
  std::error_code OpenWithPassword(std::u16string_view password, FailureSite* function);
  // A fresh SHA-256 hash, no key.
  std::error_code OpenForHashing(FailureSite* function);
  // Wipes and releases everything. Harmless when repeated.
  void Close();

  bool IsOpen() const { return hHash.IsOpen() || hKey.IsOpen(); }
};

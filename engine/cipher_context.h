// The one set of hash and cipher state through which an operation's
// cryptography runs. Opened once per operation, closed when it ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/format.h"
#include "platform/crypto.h"

struct AuthenticatedCipherModeInfo {
  std::uint8_t pbNonce[kNonceLength] = {};
  std::uint8_t pbTag[kTagLength] = {};
  std::uint32_t dwFlags = 0;
};

struct CipherContext {
  platform::Sha256Hash hHash;
  std::uint8_t pbDigest[platform::kSha256DigestLength] = {};
  std::uint32_t cbDigest = 0;  // 0 while closed
  platform::AesGcmKey hKey;
  std::uint8_t pbIV[kNonceLength] = {};
  AuthenticatedCipherModeInfo authInfo;
  std::uint8_t pbFirstTag[kTagLength] = {};
  std::uint8_t pbNoncePrefix[kNoncePrefixLength] = {};
};

extern CipherContext g_cipherContext;

// password: the password's UTF-16LE bytes. With hashOnly the context only
// gets a fresh SHA-256 hash for a file. A failure has been reported and
// leaves the context closed.
bool OpenCipherContext(const std::uint8_t* password, std::size_t size, bool hashOnly);

// Wipes and releases everything. Harmless when repeated, and safe when the
// worker and the launcher close at the same moment.
void CloseCipherContext();

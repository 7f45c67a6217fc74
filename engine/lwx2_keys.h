// SPDX-License-Identifier: GPL-3.0-or-later
// Format 2's password and what Argon2id makes of it, for one operation: one
// Argon2id per operation, however many files it has. Encrypting, every file
// shares one salt and its key material (each file still gets keys of its
// own through its fresh file nonce), and the password goes as soon as the
// key material exists. Decrypting or verifying, each distinct salt and cost
// is derived once and kept in a small cache. Everything is in secret memory
// and wiped when the ring goes; operations that share a ring (the files a
// lockwren-cli run has in flight) may use it from their threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/failure.h"
#include "engine/lwx2_header.h"
#include "platform/secret.h"

namespace lwx2 {

// What encrypting in format 2 costs unless told otherwise: about a second of
// processor time, half a second on two idle cores (measured in the README).
// Four lanes as RFC 9106 recommends; they run on as many cores as there are.
constexpr KdfCost kDefaultKdfCost{256u << 10, 4, 4};  // 256 MiB, 4 passes, 4 lanes

// The password as UTF-8 bytes, in secret memory. A lone surrogate, which
// no valid text holds, becomes its three-byte form, so that every password
// has one encoding.
platform::SecretBuffer Utf8Password(std::u16string_view password);

// ikm = Argon2id(password, salt, cost), 32 bytes.
std::error_code DeriveIkm(std::span<const std::uint8_t> password, const Salt& salt,
                          const KdfCost& cost, platform::SecretBuffer* ikm);

class KeyRing {
 public:
  static constexpr std::size_t kCachedDerivations = 8;

  // Throws std::bad_alloc when no secret memory can be had.
  explicit KeyRing(std::u16string_view password);
  KeyRing(const KeyRing&) = delete;
  KeyRing& operator=(const KeyRing&) = delete;

  // Encrypting: the operation's salt (drawn on first use, then kept with its
  // key material) and the keys of the file with fileNonce. On failure
  // *function names the call that failed.
  std::error_code KeysForWriting(const KdfCost& cost, const FileNonce& fileNonce, Salt* salt,
                                 FileKeys* keys, FailureSite* function);
  // Decrypting or verifying: the keys of a file with this header (also one
  // this ring wrote, without its password).
  std::error_code KeysForReading(const Header& header, FileKeys* keys, FailureSite* function);

  // The password is not needed (encrypting in format 1): it goes now.
  void ForgetPassword();

  // How many times Argon2id ran.
  int Derivations() const;

 private:
  struct Derived {
    KdfCost cost;
    Salt salt{};
    platform::SecretBuffer ikm;
    std::uint64_t lastUse = 0;
  };

  // The key material of salt and cost, derived if it is not at hand.
  std::error_code Find(const KdfCost& cost, const Salt& salt, const Derived** found,
                       FailureSite* function);

  mutable std::mutex m_mutex;  // guards everything below; held through a derivation
  platform::SecretBuffer m_password;
  bool m_hasPassword = true;
  std::optional<Derived> m_writing;
  std::vector<Derived> m_reading;
  std::uint64_t m_uses = 0;
  int m_derivations = 0;
};

}  // namespace lwx2

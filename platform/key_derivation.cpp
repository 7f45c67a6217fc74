// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_derivation.h"

#include <argon2.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "platform/error.h"

namespace platform {
namespace {

// OSSL_PARAM takes non-const pointers; the values are only read.
std::array<OSSL_PARAM, 2> Sha256Parameter() {
  static char digest[] = "SHA256";
  return {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
          OSSL_PARAM_construct_end()};
}

// Looked up once, and only by a process that uses them: format 1 alone
// never pays for them. OpenSSL is set up as platform/crypto.cpp sets it up,
// without its configuration file, whichever of the two comes first.
//
// HMAC's context comes with SHA-256 already chosen: naming the digest looks
// it up again on every call, which cost more than the HMAC of a short
// header itself. Each call works on a copy; the template holds no key and
// is only ever read. (OpenSSL 3.0 cannot copy an HKDF context.)
struct Derivations {
  EVP_KDF* hkdf = nullptr;
  EVP_MAC_CTX* hmac = nullptr;
};

const Derivations& Fetched() {
  static const Derivations derivations = [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    Derivations found;
    found.hkdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr)) {
      found.hmac = EVP_MAC_CTX_new(hmac);
      EVP_MAC_free(hmac);  // the context keeps its own reference
      if (found.hmac && EVP_MAC_CTX_set_params(found.hmac, Sha256Parameter().data()) != 1) {
        EVP_MAC_CTX_free(found.hmac);
        found.hmac = nullptr;
      }
    }
    return found;
  }();
  return derivations;
}

// libargon2 asks for its memory through these. Huge pages turn 65,536 page
// faults for 256 MiB into 128; libargon2 wipes the memory before it frees it.
int MapArgon2Memory(std::uint8_t** memory, std::size_t size) {
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return ARGON2_MEMORY_ALLOCATION_ERROR;
  madvise(mapped, size, MADV_HUGEPAGE);  // a wish: without it, ordinary pages
  madvise(mapped, size, MADV_DONTDUMP);  // derived key material stays out of core dumps
  *memory = static_cast<std::uint8_t*>(mapped);
  return ARGON2_OK;
}

void UnmapArgon2Memory(std::uint8_t* memory, std::size_t size) { munmap(memory, size); }

std::error_code Argon2Status(int result) {
  switch (result) {
    case ARGON2_OK:
      return {};
    case ARGON2_MEMORY_ALLOCATION_ERROR:
      return StatusError(kStatusNoMemory);
    case ARGON2_THREAD_FAIL:
      return Unsuccessful();
    default:
      return StatusError(kStatusInvalidParameter);
  }
}

}  // namespace

std::error_code Argon2id(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                         const Argon2idCost& cost, std::span<std::uint8_t> out) {
  if (password.size() > ARGON2_MAX_PWD_LENGTH || salt.size() > ARGON2_MAX_SALT_LENGTH ||
      out.size() > ARGON2_MAX_OUTLEN)
    return StatusError(kStatusInvalidParameter);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // libargon2 reads the password and salt only; its pointers are not const.
  argon2_context context{};
  context.out = out.data();
  context.outlen = static_cast<std::uint32_t>(out.size());
  context.pwd = const_cast<std::uint8_t*>(password.data());
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = cost.passes;
  context.m_cost = cost.memoryKiB;
  context.lanes = cost.lanes;
  context.threads = std::clamp(cost.lanes, 1u, cores);
  context.version = ARGON2_VERSION_13;
  context.allocate_cbk = MapArgon2Memory;
  context.free_cbk = UnmapArgon2Memory;
  context.flags = ARGON2_DEFAULT_FLAGS;
  return Argon2Status(argon2_ctx(&context, Argon2_id));
}

std::error_code HkdfSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> salt,
                           std::string_view info, std::span<std::uint8_t> out) {
  return HkdfSha256(key, salt, std::span(&info, 1), std::span(&out, 1));
}

namespace {

// An HKDF context with SHA-256 chosen; null when none can be had.
EVP_KDF_CTX* NewHkdfContext() {
  EVP_KDF_CTX* context = EVP_KDF_CTX_new(Fetched().hkdf);
  if (context && EVP_KDF_CTX_set_params(context, Sha256Parameter().data()) != 1) {
    EVP_KDF_CTX_free(context);
    return nullptr;
  }
  return context;
}

}  // namespace

std::error_code HkdfSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> salt,
                           std::span<const std::string_view> infos,
                           std::span<const std::span<std::uint8_t>> outs) {
  if (infos.size() != outs.size()) return StatusError(kStatusInvalidParameter);
  if (!Fetched().hkdf) return Unsuccessful();
  EVP_KDF_CTX* context = NewHkdfContext();
  if (!context) return StatusError(kStatusNoMemory);
  // RFC 5869's two steps apart: the key is extracted once, then expanded for
  // each info. Extracting for every info would give the same pseudorandom
  // key each time, at the dearest step's price (OpenSSL 3.0 looks HMAC and
  // SHA-256 up by name for every extract).
  std::array<std::uint8_t, kHmacSha256Length> prk{};
  // No salt is a salt of zeros (RFC 5869, 2.2); OpenSSL 3.0 refuses an empty one.
  static const std::array<std::uint8_t, kHmacSha256Length> kNoSalt{};
  if (salt.empty()) salt = kNoSalt;
  int extractMode = EVP_KDF_HKDF_MODE_EXTRACT_ONLY;
  const OSSL_PARAM extract[] = {
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &extractMode),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()),
                                        key.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()),
                                        salt.size()),
      OSSL_PARAM_construct_end(),
  };
  bool derived = EVP_KDF_derive(context, prk.data(), prk.size(), extract) == 1;
  int expandMode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
  for (std::size_t i = 0; derived && i < infos.size(); ++i) {
    const OSSL_PARAM expand[] = {
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &expandMode),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, prk.data(), prk.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(infos[i].data()),
                                          infos[i].size()),
        OSSL_PARAM_construct_end(),
    };
    if (!infos[i].empty()) {
      derived = EVP_KDF_derive(context, outs[i].data(), outs[i].size(), expand) == 1;
      continue;
    }
    // An empty info on a context that had one leaves OpenSSL 3.0 with the
    // old info's length: a fresh context takes it.
    EVP_KDF_CTX* fresh = NewHkdfContext();
    derived = fresh && EVP_KDF_derive(fresh, outs[i].data(), outs[i].size(), expand) == 1;
    EVP_KDF_CTX_free(fresh);
  }
  OPENSSL_cleanse(prk.data(), prk.size());
  EVP_KDF_CTX_free(context);  // cleanses the keys it held
  return derived ? std::error_code() : Unsuccessful();
}

std::error_code HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                           std::span<std::uint8_t> mac) {
  if (mac.size() != kHmacSha256Length) return StatusError(kStatusInvalidBufferSize);
  if (!Fetched().hmac) return Unsuccessful();
  EVP_MAC_CTX* context = EVP_MAC_CTX_dup(Fetched().hmac);
  if (!context) return StatusError(kStatusNoMemory);
  std::size_t written = 0;
  const bool done = EVP_MAC_init(context, key.data(), key.size(), nullptr) == 1 &&
                    EVP_MAC_update(context, data.data(), data.size()) == 1 &&
                    EVP_MAC_final(context, mac.data(), &written, mac.size()) == 1 &&
                    written == kHmacSha256Length;
  EVP_MAC_CTX_free(context);
  return done ? std::error_code() : Unsuccessful();
}

bool EqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cipher_context.h"

#include <new>

#include "engine/lwx_stream.h"
#include "platform/error.h"
#include "platform/secret.h"

std::error_code CipherContext::OpenWithPassword(std::u16string_view password,
                                                FailureSite* function) {
  Close();
  platform::SecretBuffer key;
  std::error_code status = lwx::KeyFromPassword(password, &key, function);
  if (!status) {
    // The key schedule holds the key from here on; the digest goes with `key`.
    status = hKey.Generate(key.bytes());
    *function = FailureSite::MakeKey;
  }
  if (!status) {
    try {
      format2Keys = std::make_shared<lwx2::KeyRing>(password);
    } catch (const std::bad_alloc&) {
      status = platform::StatusError(platform::kStatusNoMemory);
    }
  }
  if (status) Close();
  return status;
}

std::error_code CipherContext::OpenForHashing(FailureSite* function) {
  Close();
  *function = FailureSite::CreateHash;
  const std::error_code status = hHash.Create();
  if (status) {
    Close();
    return status;
  }
  cbDigest = sizeof pbDigest;
  return {};
}

void CipherContext::Close() {
  hHash.Destroy();
  hKey.Destroy();
  format2Keys.reset();  // wiped once no other operation shares it
  platform::Cleanse(pbDigest, sizeof pbDigest);
  cbDigest = 0;
}

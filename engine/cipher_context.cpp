// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/cipher_context.h"

#include "engine/lwx_stream.h"
#include "platform/secret.h"

std::error_code CipherContext::OpenWithPassword(std::u16string_view password,
                                                const char** function) {
  Close();
  platform::SecretBuffer key;
  std::error_code status = lwx::KeyFromPassword(password, &key, function);
  if (!status) {
    // The key schedule holds the key from here on; the digest goes with `key`.
    status = hKey.Generate(key.bytes());
    *function = "BCryptGenerateSymmetricKey";
  }
  if (status) Close();
  return status;
}

std::error_code CipherContext::OpenForHashing(const char** function) {
  Close();
  *function = "BCryptCreateHash";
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
  platform::Cleanse(pbDigest, sizeof pbDigest);
  cbDigest = 0;
}

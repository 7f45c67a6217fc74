#include "engine/cipher_context.h"

#include <mutex>

#include "engine/failure.h"

CipherContext g_cipherContext;

namespace {
std::mutex g_closeMutex;

bool Check(platform::Status status, const char* function) {
  if (!platform::Failed(status)) return true;
  ReportFailure(status, function);
  CloseCipherContext();
  return false;
}
}  // namespace

bool OpenCipherContext(const std::uint8_t* password, std::size_t size, bool hashOnly) {
  CipherContext& context = g_cipherContext;
  CloseCipherContext();
  context.authInfo = {};
  if (!Check(context.hHash.Create(), "BCryptCreateHash")) return false;
  context.cbDigest = sizeof context.pbDigest;
  if (hashOnly) return true;

  if (!Check(context.hHash.HashData(password, size), "BCryptHashData") ||
      !Check(context.hHash.FinishHash(context.pbDigest, context.cbDigest), "BCryptFinishHash"))
    return false;
  const platform::Status status = context.hKey.Generate(context.pbDigest, context.cbDigest);
  // The key schedule holds the key from here on; neither the digest nor the
  // hash that made it is needed.
  platform::Cleanse(context.pbDigest, sizeof context.pbDigest);
  context.hHash.Destroy();
  return Check(status, "BCryptGenerateSymmetricKey");
}

void CloseCipherContext() {
  std::lock_guard lock(g_closeMutex);
  CipherContext& context = g_cipherContext;
  context.hHash.Destroy();
  context.hKey.Destroy();
  platform::Cleanse(context.pbDigest, sizeof context.pbDigest);
  platform::Cleanse(context.pbIV, sizeof context.pbIV);
  platform::Cleanse(&context.authInfo, sizeof context.authInfo);
  platform::Cleanse(context.pbFirstTag, sizeof context.pbFirstTag);
  platform::Cleanse(context.pbNoncePrefix, sizeof context.pbNoncePrefix);
  context.cbDigest = 0;
}

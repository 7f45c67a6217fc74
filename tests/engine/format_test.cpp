// SPDX-License-Identifier: GPL-3.0-or-later
// The encrypted file layout, checked against a reader written here from the
// layout alone (OpenSSL EVP, not the engine's crypto layer), and round trips.

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>

#include "engine/lwx_stream.h"
#include "engine_test_support.h"

using namespace testing_support;

namespace {

const std::u16string kPassword = u"correct horse";

std::vector<std::uint8_t> KeyOf(const std::u16string& password) {
  std::vector<std::uint8_t> utf16le;
  for (char16_t unit : password) {
    utf16le.push_back(static_cast<std::uint8_t>(unit));
    utf16le.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  std::vector<std::uint8_t> key(32);
  SHA256(utf16le.data(), utf16le.size(), key.data());
  return key;
}

// One GCM decryption of `ciphertext` under prefix || index; false on a bad tag.
bool GcmDecrypt(const std::vector<std::uint8_t>& key, const std::uint8_t* prefix,
                std::uint64_t index, const std::uint8_t* ciphertext, std::size_t size,
                const std::uint8_t* tag, std::uint8_t* plain) {
  std::uint8_t nonce[12];
  std::memcpy(nonce, prefix, 4);
  for (int i = 0; i < 8; ++i) nonce[4 + i] = static_cast<std::uint8_t>(index >> (8 * i));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int length = 0;
  bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
      EVP_DecryptUpdate(ctx, plain, &length, ciphertext, static_cast<int>(size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(tag)) == 1 &&
      EVP_DecryptFinal_ex(ctx, plain + length, &length) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

// Reads an encrypted file as the layout describes it: block 0 a GCM message
// of its own under index 0, blocks 1 to n-1 one GCM message under index 1.
bool IndependentDecrypt(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& key,
                        std::vector<std::uint8_t>* plain) {
  const bool multi = file.size() > 65556;
  const std::size_t trailer = multi ? 36 : 20;
  if (file.size() < trailer || (multi && file.size() < 65536 + 37)) return false;
  const std::size_t size = file.size() - trailer;
  const std::uint8_t* prefix = file.data() + size;
  const std::uint8_t* finalTag = prefix + 4;
  plain->assign(size, 0);
  if (!multi) return GcmDecrypt(key, prefix, 0, file.data(), size, finalTag, plain->data());
  const std::uint8_t* firstTag = prefix + 20;
  return GcmDecrypt(key, prefix, 0, file.data(), 65536, firstTag, plain->data()) &&
         GcmDecrypt(key, prefix, 1, file.data() + 65536, size - 65536, finalTag,
                    plain->data() + 65536);
}

struct SizeCase {
  std::size_t plain;
  std::size_t encrypted;
  std::vector<int> percentages;  // empty: not checked in detail
};

class FormatTest : public EngineTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FormatTest, LayoutProgressAndRoundTrip) {
  const SizeCase& size = GetParam();
  const auto plain = RandomBytes(size.plain, static_cast<unsigned>(size.plain));
  WriteBytes(Path("plain"), plain);
  ASSERT_TRUE(OpenWithPassword(kPassword));

  RecordingTarget& encrypting = Encrypt("plain", "plain.lwx");
  EXPECT_EQ(encrypting.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  const std::vector<int> percentages = encrypting.Percentages();
  ASSERT_FALSE(percentages.empty());
  EXPECT_EQ(percentages.back(), 100);
  EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
  EXPECT_EQ(std::adjacent_find(percentages.begin(), percentages.end()), percentages.end());
  EXPECT_NE(percentages.front(), 0);
  if (!size.percentages.empty()) {
    EXPECT_EQ(percentages, size.percentages);
  }

  const auto encrypted = ReadBytes(Path("plain.lwx"));
  ASSERT_EQ(encrypted.size(), size.encrypted);
  std::vector<std::uint8_t> independent;
  ASSERT_TRUE(IndependentDecrypt(encrypted, KeyOf(kPassword), &independent));
  EXPECT_EQ(independent, plain);

  m_target.messages.clear();
  Decrypt("plain.lwx", "restored");
  EXPECT_EQ(m_target.Milestones(),
            (std::vector<Message>{{WorkerKind::Crypt, WorkerEventKind::Finished, 0}}));
  EXPECT_EQ(m_target.Percentages().back(), 100);
  EXPECT_EQ(ReadBytes(Path("restored")), plain);
  EXPECT_EQ(ReadBytes(Path("plain")), plain) << "the source is never changed";
  EXPECT_TRUE(m_reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormatTest,
                         ::testing::Values(SizeCase{0, 20, {100}}, SizeCase{1, 21, {100}},
                                           SizeCase{65536, 65556, {100}},
                                           SizeCase{65537, 65573, {99, 100}},
                                           SizeCase{131072, 131108, {50, 100}},
                                           SizeCase{200000, 200036, {32, 65, 98, 100}}),
                         [](const auto& info) { return "P" + std::to_string(info.param.plain); });

// Files of three or more blocks chain blocks 1 to n-1 into one GCM stream,
// so the reader above applies to every size.
TEST_F(EngineTest, ManyBlocksFormOneAuthenticatedStreamAfterBlockZero) {
  const auto plain = RandomBytes(5 * 65536 + 123);
  WriteBytes(Path("plain"), plain);
  ASSERT_TRUE(OpenWithPassword(kPassword));
  Encrypt("plain", "plain.lwx");
  std::vector<std::uint8_t> independent;
  ASSERT_TRUE(IndependentDecrypt(ReadBytes(Path("plain.lwx")), KeyOf(kPassword), &independent));
  EXPECT_EQ(independent, plain);
}

TEST_F(EngineTest, TheSameFileEncryptsDifferentlyEachTime) {
  const auto plain = RandomBytes(100000);
  WriteBytes(Path("plain"), plain);
  ASSERT_TRUE(OpenWithPassword(kPassword));
  Encrypt("plain", "one.lwx");
  Encrypt("plain", "two.lwx");
  const auto one = ReadBytes(Path("one.lwx"));
  const auto two = ReadBytes(Path("two.lwx"));
  ASSERT_EQ(one.size(), two.size());
  EXPECT_NE(std::memcmp(one.data() + plain.size(), two.data() + plain.size(), 4), 0)
      << "each file draws its own nonce prefix";
  std::size_t equal = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) equal += one[i] == two[i];
  EXPECT_LT(equal, plain.size() / 100) << "the ciphertexts differ throughout";
}

TEST_F(EngineTest, PasswordsDifferingInCaseGiveDifferentKeys) {
  WriteBytes(Path("plain"), RandomBytes(1000));
  ASSERT_TRUE(OpenWithPassword(u"Secret"));
  Encrypt("plain", "plain.lwx");
  CloseCipherContext();
  ASSERT_TRUE(OpenWithPassword(u"secret"));
  Decrypt("plain.lwx", "restored");
  EXPECT_EQ(m_target.Milestones().back(), (Message{WorkerKind::Crypt, WorkerEventKind::Failed, 0}));
  CloseCipherContext();
  ASSERT_TRUE(OpenWithPassword(u"Secret"));
  Decrypt("plain.lwx", "restored");
  EXPECT_EQ(m_target.Milestones().back(),
            (Message{WorkerKind::Crypt, WorkerEventKind::Finished, 0}));
}

TEST_F(EngineTest, NonAsciiPasswordsAreHashedAsUtf16LittleEndian) {
  const std::u16string password = u"p\u00e4ss\u20ac\U0001F511";
  const auto plain = RandomBytes(70000);
  WriteBytes(Path("plain"), plain);
  ASSERT_TRUE(OpenWithPassword(password));
  Encrypt("plain", "plain.lwx");
  std::vector<std::uint8_t> independent;
  ASSERT_TRUE(IndependentDecrypt(ReadBytes(Path("plain.lwx")), KeyOf(password), &independent));
  EXPECT_EQ(independent, plain);
}

TEST_F(EngineTest, CipherContextClosesHarmlesslyAndForHashingHoldsNoKey) {
  ASSERT_TRUE(OpenForHashing());
  EXPECT_TRUE(Context().hHash.IsOpen());
  EXPECT_FALSE(Context().hKey.IsOpen());
  // A finished hash leaves its digest in the context until the context closes.
  WriteBytes(Path("hashed"), RandomBytes(1000));
  Hash("hashed");
  const std::uint8_t zeros[32] = {};
  ASSERT_NE(std::memcmp(Context().pbDigest, zeros, 32), 0) << "the digest is there to wipe";
  CloseCipherContext();
  EXPECT_EQ(std::memcmp(Context().pbDigest, zeros, 32), 0) << "closing wipes the digest";
  CloseCipherContext();
  EXPECT_FALSE(Context().hHash.IsOpen());

  ASSERT_TRUE(OpenWithPassword(kPassword));
  EXPECT_TRUE(Context().hKey.IsOpen());
  std::thread other([this] { CloseCipherContext(); });
  CloseCipherContext();
  other.join();
  EXPECT_FALSE(Context().hKey.IsOpen());
  EXPECT_TRUE(m_reports.empty());
}

}  // namespace

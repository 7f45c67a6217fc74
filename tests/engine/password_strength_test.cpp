// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces under format 2 and the password dialog's estimate: HKDF and
// HMAC against their RFCs' test cases, Argon2id's refusals, zxcvbn's
// guesses, and the words that say how long one GPU would need.

#include "platform/password_strength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/password_estimate.h"
#include "lwx2_test_support.h"
#include "platform/error.h"
#include "platform/key_derivation.h"

namespace {

using lwx2_test::Bytes;
using lwx2_test::FromHex;
using lwx2_test::Hex;

TEST(KeyDerivationTest, HkdfAndHmacGiveTheirRfcsTestCases) {
  // RFC 5869, test case 1.
  const Bytes ikm(22, 0x0b), salt = FromHex("000102030405060708090a0b0c");
  const Bytes infoBytes = FromHex("f0f1f2f3f4f5f6f7f8f9");
  Bytes okm(42);
  ASSERT_FALSE(platform::HkdfSha256(
      ikm, salt, std::string_view(reinterpret_cast<const char*>(infoBytes.data()), 10), okm));
  EXPECT_EQ(Hex(okm.data(), okm.size()),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
  // RFC 4231, test case 2.
  const std::string key = "Jefe", data = "what do ya want for nothing?";
  Bytes mac(32);
  ASSERT_FALSE(
      platform::HmacSha256(Bytes(key.begin(), key.end()), Bytes(data.begin(), data.end()), mac));
  EXPECT_EQ(Hex(mac.data(), mac.size()),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_TRUE(platform::EqualInConstantTime(mac, mac));
  Bytes other = mac;
  other[31] ^= 1;
  EXPECT_FALSE(platform::EqualInConstantTime(mac, other));
  EXPECT_FALSE(platform::EqualInConstantTime(mac, Bytes(mac.begin(), mac.end() - 1)));
}

// Several keys from one call (a file's three) are each what its info alone
// gives; no salt is RFC 5869's salt of zeros; an empty info after another
// one gets nothing of it.
TEST(KeyDerivationTest, SeveralInfosAtOnceGiveWhatEachGivesAlone) {
  const Bytes ikm(22, 0x0b), salt = FromHex("000102030405060708090a0b0c");
  const Bytes rfcInfo = FromHex("f0f1f2f3f4f5f6f7f8f9");
  const std::string_view infos[] = {
      "lockwren 2 payload", "", std::string_view(reinterpret_cast<const char*>(rfcInfo.data()), 10),
      "lockwren 2 header", ""};
  std::vector<Bytes> together(std::size(infos), Bytes(42));
  std::vector<std::span<std::uint8_t>> outs(together.begin(), together.end());
  ASSERT_FALSE(platform::HkdfSha256(ikm, salt, infos, outs));
  for (std::size_t i = 0; i < std::size(infos); ++i) {
    Bytes alone(42);
    ASSERT_FALSE(platform::HkdfSha256(ikm, salt, infos[i], alone));
    EXPECT_EQ(together[i], alone) << i;
  }
  EXPECT_EQ(Hex(together[2].data(), 42),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
  EXPECT_NE(together[0], together[3]);
  // RFC 5869, test case 3: no salt, no info.
  Bytes okm(42);
  ASSERT_FALSE(platform::HkdfSha256(ikm, Bytes(), "", okm));
  EXPECT_EQ(Hex(okm.data(), okm.size()),
            "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(KeyDerivationTest, Argon2idRefusesWhatItCannotTake) {
  const Bytes password{'p', 'w'}, salt(16, 1);
  Bytes out(32);
  const std::error_code invalid = platform::StatusError(platform::kStatusInvalidParameter);
  EXPECT_EQ(platform::Argon2id(password, salt, {256, 0, 1}, out), invalid);
  EXPECT_EQ(platform::Argon2id(password, salt, {256, 1, 0}, out), invalid);
  EXPECT_EQ(platform::Argon2id(password, Bytes(4, 1), {256, 1, 1}, out), invalid)
      << "a salt shorter than eight bytes";
  EXPECT_FALSE(platform::Argon2id(password, salt, {256, 1, 1}, out));
  Bytes again(32);
  EXPECT_FALSE(platform::Argon2id(password, salt, {256, 1, 2}, again));
  EXPECT_NE(out, again) << "the lanes are part of the result";
}

TEST(PasswordStrengthTest, GuessesGrowWithWhatAPersonCannotGuess) {
  EXPECT_EQ(platform::PasswordGuessesLog10(""), 0);
  const double a = platform::PasswordGuessesLog10("a");
  const double password = platform::PasswordGuessesLog10("password1");
  const double random = platform::PasswordGuessesLog10("kW4p-Rz8m-Qe2x-Ly6t");
  const double sentence =
      platform::PasswordGuessesLog10("Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich");
  EXPECT_LT(a, 2);
  EXPECT_LT(password, 4) << "a dictionary word with a digit";
  EXPECT_GT(random, 20);
  EXPECT_GT(sentence, random);
}

TEST(PasswordEstimateTest, TheRatesAreTheStatedOnes) {
  EXPECT_EQ(password_estimate::GuessesPerSecond(1, lwx2::kDefaultKdfCost), 2.2e10);
  // 1008 GB/s over three passes' traffic of 256 MiB, three times each.
  const double rate = password_estimate::GuessesPerSecond(2, {256u << 10, 3, 4});
  EXPECT_NEAR(rate, 1.008e12 / (3.0 * 3 * (256u << 20)), 1e-9);
  EXPECT_NEAR(rate, 417.2, 0.1);
  EXPECT_NEAR(password_estimate::GuessesPerSecond(2, {512u << 10, 3, 4}), rate / 2, 1e-9);
}

TEST(PasswordEstimateTest, DurationsInWords) {
  const double year = 365.25 * 86400;
  const std::vector<std::pair<double, std::string>> cases = {
      {0.2, "less than a second"},
      {1, "about 1 second"},
      {45, "about 45 seconds"},
      {90, "about 2 minutes"},
      {3 * 3600.0, "about 3 hours"},
      {86400.0, "about 1 day"},
      {200 * 86400.0, "about 200 days"},
      {4000 * year, "about 4,000 years"},
      {12345 * year, "about 12,000 years"},
      {999999 * year, "about 1,000,000 years"},
      {1e7 * year, "more than a million years"},
  };
  for (const auto& [seconds, words] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(password_estimate::DurationInWords(std::log10(seconds)), words);
  }
}

TEST(PasswordEstimateTest, AWeakPasswordIsToldAboutInItsFormat) {
  const lwx2::KdfCost cost{256u << 10, 3, 4};
  // 1e13 guesses: about 450 s in format 1, far more than a century in format 2.
  EXPECT_TRUE(password_estimate::IsWeak(13, 1, cost));
  EXPECT_FALSE(password_estimate::IsWeak(13, 2, cost));
  EXPECT_EQ(password_estimate::WeakPasswordWarning(13, 1, cost),
            "a weak password: one GPU would guess it in about 8 minutes in format 1; format 2 "
            "would make that about 760 years");
  EXPECT_EQ(password_estimate::WeakPasswordWarning(13, 2, cost), "");
  EXPECT_EQ(password_estimate::WeakPasswordWarning(6, 2, cost),
            "a weak password: one GPU would guess it in about 40 minutes in format 2");
  EXPECT_EQ(password_estimate::GuessTimeSentence(6, 2, cost),
            "One GPU would need about 40 minutes to guess this password in format 2.");
  // Just either side of a century for one GPU.
  const double century = std::log10(100 * 365.25 * 86400 * 2.2e10);
  EXPECT_TRUE(password_estimate::IsWeak(century - 0.01, 1, cost));
  EXPECT_FALSE(password_estimate::IsWeak(century + 0.01, 1, cost));
}

}  // namespace

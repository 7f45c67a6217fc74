// SPDX-License-Identifier: GPL-3.0-or-later
// Texts with fields are filled in through one typed helper: every declared
// text has exactly the fields its declaration promises, and arguments that
// do not fit their fields are refused instead of printed as garbage.

#include "resources/text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormatTest, EveryDeclaredTextHasTheFieldsItsArgumentsFill) {
  const std::vector<res::TextDeclaration> declarations = res::TextsWithFields();
  ASSERT_FALSE(declarations.empty());
  for (const res::TextDeclaration& declaration : declarations) {
    SCOPED_TRACE(declaration.name);
    const std::optional<res::FieldKinds> kinds = res::FieldKindsOf(res::LoadString(declaration.id));
    ASSERT_TRUE(kinds.has_value()) << "a field of a form the helper does not fill";
    EXPECT_EQ(*kinds, declaration.kinds);
  }
}

TEST(TextFormatTest, FieldsAreFilledOrTheArgumentsRefused) {
  using V = std::vector<res::FieldValue>;
  struct Case {
    const char* text;
    V values;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"Pass %d of %d", V{2LL, 3LL}, QString("Pass 2 of 3")},
      {"Error Code %X", V{0xC000A002ULL}, QString("Error Code C000A002")},
      {"Code %08X", V{0xA002ULL}, QString("Code 0000A002")},
      {"%d %% Complete", V{40LL}, QString("40 % Complete")},
      {"Error Code %d (%s)", V{17LL, QString("EEXIST")}, QString("Error Code 17 (EEXIST)")},
      {"%s Properties", V{QString("50% off.txt")}, QString("50% off.txt Properties")},
      {"no fields", V{}, QString("no fields")},
      // Refused: too few, too many, a text for a number, a number for a text.
      {"Pass %d of %d", V{2LL}, std::nullopt},
      {"and %d more", V{2LL, 3LL}, std::nullopt},
      {"Wipe %d files?", V{QString("two")}, std::nullopt},
      {"Wipe %s?", V{2LL}, std::nullopt},
      // A form this program never uses.
      {"%5.2f", V{1LL}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(res::FillFields(QString::fromUtf8(c.text), c.values), c.expected);
  }
}

TEST(TextFormatTest, DeclaredTextsFillTheirFields) {
  EXPECT_EQ(res::Format(res::text::kWipingPass, 2, 3), "Wiping file (Pass 2 of 3)");
  EXPECT_EQ(res::Format(res::text::kErrorCode, 0xC000A002u), "Error Code C000A002");
  EXPECT_EQ(res::Format(res::text::kErrnoCode, 17, QStringLiteral("EEXIST")),
            "Error Code 17 (EEXIST)");
  EXPECT_EQ(res::Format(res::text::kWipeOneFile, QStringLiteral("100%.txt")), "Wipe 100%.txt?");
}

}  // namespace

/*
 * Tests the Unicode predicates, general categories and UTF-8 decoder against known code points.
 * White space is checked over every code point up to U+10FFFF, which fixes the set at exactly 25
 * members. The property cases cover letters, digits, connector punctuation, letterlike and number
 * forms, a combining mark and an emoji. The decode cases accept one-, two- and four-byte scalars
 * and reject empty, truncated, overlong, surrogate, above-maximum and stray-continuation input.
 */
#include <gtest/gtest.h>

#include "palvek/unicode.hpp"

namespace palvek::unicode {
namespace {

TEST(UnicodeTest, WhiteSpaceIsExactlyTheTwentyFiveCodePoints) {
    int count = 0;
    // char32_t holds values above 0x10FFFF, so the inclusive bound still lets the loop end.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) count += is_white_space(c) ? 1 : 0;
    EXPECT_EQ(count, 25);
    for (char32_t c : {U'\t', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u200A', U'\u2029', U'\u3000'}) {
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(is_white_space(U'\u200B'));  // zero width space is a format character
}

struct PropertyCase {
    char32_t c;
    bool alphabetic, numeric, xid_start, xid_continue, grapheme_extend;
};

class PropertyTest : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyTest, MatchesUnicode) {
    const PropertyCase& p = GetParam();
    EXPECT_EQ(is_alphabetic(p.c), p.alphabetic);
    EXPECT_EQ(is_numeric(p.c), p.numeric);
    EXPECT_EQ(is_xid_start(p.c), p.xid_start);
    EXPECT_EQ(is_xid_continue(p.c), p.xid_continue);
    EXPECT_EQ(is_grapheme_extend(p.c), p.grapheme_extend);
}

// Underscore only continues identifiers, ½ is numeric without being an identifier character, and
// the Roman numeral is both alphabetic and numeric.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyTest,
                         ::testing::Values(PropertyCase{U'a', true, false, true, true, false},
                                           PropertyCase{U'_', false, false, false, true, false},
                                           PropertyCase{U'7', false, true, false, true, false},
                                           PropertyCase{U'\u03C0', true, false, true, true, false},     // π
                                           PropertyCase{U'\u2107', true, false, true, true, false},     // ℇ
                                           PropertyCase{U'\u00BD', false, true, false, false, false},   // ½
                                           PropertyCase{U'\u0663', false, true, false, true, false},    // Arabic 3
                                           PropertyCase{U'\u0301', false, false, false, true, true},    // combining acute
                                           PropertyCase{U'\u2167', true, true, true, true, false},      // Roman eight
                                           PropertyCase{U'\U0001F600', false, false, false, false, false}));

TEST(UnicodeTest, GeneralCategories) {
    EXPECT_EQ(general_category(U'A'), GeneralCategory::Lu);
    EXPECT_EQ(general_category(U'\n'), GeneralCategory::Cc);
    EXPECT_EQ(general_category(U'\u200B'), GeneralCategory::Cf);
    EXPECT_EQ(general_category(U'\u2028'), GeneralCategory::Zl);
    EXPECT_EQ(general_category(U'\u0301'), GeneralCategory::Mn);
    EXPECT_EQ(general_category(U'\uE000'), GeneralCategory::Co);
    // These two code points are expected to fall in no category range and take the Cn default.
    EXPECT_EQ(general_category(U'\U000E0080'), GeneralCategory::Cn);
    EXPECT_EQ(general_category(0x10FFFF), GeneralCategory::Cn);
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<char32_t> code_point;
    // Bytes consumed; failing cases carry 0 and it is not checked for them.
    std::size_t length;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesScalarValuesOnly) {
    // Only the first sequence is decoded: for "ab" the result is 'a' with length 1, and the 'b' is
    // left alone.
    auto decoded = decode_utf8(GetParam().bytes);
    if (!GetParam().code_point) {
        EXPECT_FALSE(decoded.has_value());
        return;
    }
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->code_point, *GetParam().code_point);
    EXPECT_EQ(decoded->length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(DecodeCase{"ascii", "ab", U'a', 1}, DecodeCase{"two_bytes", "\xCF\x80", U'\u03C0', 2},
                      DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                      DecodeCase{"empty", "", std::nullopt, 0}, DecodeCase{"truncated", "\xCF", std::nullopt, 0},
                      DecodeCase{"overlong", "\xC0\xAF", std::nullopt, 0},
                      DecodeCase{"surrogate", "\xED\xA0\x80", std::nullopt, 0},
                      DecodeCase{"beyond_max", "\xF4\x90\x80\x80", std::nullopt, 0},
                      DecodeCase{"stray_continuation", "\x80", std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace palvek::unicode

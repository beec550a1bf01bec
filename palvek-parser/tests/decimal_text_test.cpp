/*
 * Tests parse_decimal_literal, which reads a whole string as one decimal number or as an inf,
 * infinity or nan word, and gives no value otherwise. Also tests shortest_decimal_text, which
 * writes a double in positional notation with the fewest digits that read back to it. Results are
 * compared by bit pattern, so -0 differs from 0 and the rounding of long or extreme inputs is
 * checked exactly. The last test joins the two: the text written for extreme values has no
 * exponent and parses back to the same double.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "palvek/decimal_text.hpp"

namespace palvek {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct LiteralCase {
    const char* text;
    double value;
};

class DecimalLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(DecimalLiteralTest, ReadsNearestDouble) {
    const auto value = parse_decimal_literal(GetParam().text);
    ASSERT_TRUE(value.has_value()) << GetParam().text;
    // Bit patterns are compared rather than using ==, which would accept 0.0 for "-0" or
    // "-1e-400".
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(GetParam().value)) << GetParam().text;
}

// Underflow keeps its sign as a zero. Overflow gives an infinity even for an exponent wider than
// 64 bits. A long run of leading zeros with a negative exponent still underflows to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalLiteralTest,
    ::testing::Values(LiteralCase{"1", 1.0}, LiteralCase{"5.", 5.0}, LiteralCase{".5", 0.5}, LiteralCase{"+7", 7.0},
                      LiteralCase{"-2.5e1", -25.0}, LiteralCase{"1e-3", 0.001}, LiteralCase{"1E+2", 100.0},
                      LiteralCase{"0.1", 0.1}, LiteralCase{"3.141592653589793", 3.141592653589793},
                      LiteralCase{"-inf", -kInf}, LiteralCase{"Infinity", kInf}, LiteralCase{"iNf", kInf},
                      LiteralCase{"-0", -0.0}, LiteralCase{"1e-400", 0.0}, LiteralCase{"-1e-400", -0.0},
                      LiteralCase{"1e400", kInf}, LiteralCase{"-1e99999999999999999999", -kInf},
                      LiteralCase{"0.000000000000000000000000000000000000000000000000001e-300", 0.0},
                      // halfway between 1 and the next double: ties to even
                      LiteralCase{"1.00000000000000011102230246251565404236316680908203125", 1.0},
                      LiteralCase{"4.9406564584124654e-324", 4.9406564584124654e-324}));

// Only the sign is checked, with std::signbit, since a NaN never compares equal to anything.
TEST(DecimalLiteralTest, NanKeepsItsSign) {
    EXPECT_TRUE(std::isnan(*parse_decimal_literal("nan")));
    EXPECT_FALSE(std::signbit(*parse_decimal_literal("NaN")));
    EXPECT_TRUE(std::signbit(*parse_decimal_literal("-NAN")));
}

class RejectedLiteralTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectedLiteralTest, IsNotALiteral) { EXPECT_FALSE(parse_decimal_literal(GetParam()).has_value()); }

// The rejected cases include a leading space, digit separators, hexadecimal, a suffix, a NaN
// payload, a cut-off word and stray signs, so the whole string must be one literal.
INSTANTIATE_TEST_SUITE_P(Cases, RejectedLiteralTest,
                         ::testing::Values("", "+", "-", ".", "1e", "1e+", "e5", "1 2", " 1", "1_000", "0x10", "1f",
                                           "--1", "+-1", "1.2.3", "nan(1)", "infinit", "1..", "(1)", "1e5.0"));

struct TextCase {
    double value;
    std::string text;
};

class ShortestTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestTextTest, WritesPositionally) { EXPECT_EQ(shortest_decimal_text(GetParam().value), GetParam().text); }

// NaN of either sign is written as "NaN", while -0 keeps its minus. Tiny values are padded with
// zeros after the point instead of switching to an exponent. Past the spacing of doubles, the
// shortest digits are followed by zeros up to the point: 56000000000000008.0 has the shortest
// digits 5600000000000001 and is written as 56000000000000010.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestTextTest,
    ::testing::Values(TextCase{1.0, "1"}, TextCase{0.5, "0.5"}, TextCase{0.1, "0.1"}, TextCase{-0.0, "-0"},
                      TextCase{1e21, "1000000000000000000000"}, TextCase{1e-7, "0.0000001"},
                      TextCase{3.141592653589793, "3.141592653589793"}, TextCase{-2.5, "-2.5"},
                      TextCase{kInf, "inf"}, TextCase{-kInf, "-inf"},
                      TextCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      TextCase{-std::numeric_limits<double>::quiet_NaN(), "NaN"}, TextCase{0.0, "0"},
                      TextCase{0.30000000000000004, "0.30000000000000004"}, TextCase{4.35e-5, "0.0000435"},
                      TextCase{1.0 / 3.0, "0.3333333333333333"}, TextCase{123.456, "123.456"},
                      TextCase{-1e-300, "-0." + std::string(299, '0') + "1"},
                      TextCase{4.9406564584124654e-324, "0." + std::string(323, '0') + "5"},
                      TextCase{2.2250738585072014e-308, "0." + std::string(307, '0') + "22250738585072014"},
                      // Whole numbers up to 2^53 and beyond: every digit is significant
                      // until the spacing of doubles lets trailing digits drop.
                      TextCase{9007199254740991.0, "9007199254740991"}, TextCase{9007199254740992.0, "9007199254740992"},
                      TextCase{9007199254740994.0, "9007199254740994"}, TextCase{1e16, "10000000000000000"},
                      TextCase{36028797018963976.0, "36028797018963976"}, TextCase{5.6e16, "56000000000000000"},
                      TextCase{56000000000000008.0, "56000000000000010"},
                      TextCase{55555555555555552.0, "55555555555555550"},
                      TextCase{72057594037927944.0, "72057594037927940"},
                      TextCase{1152921504606846976.0, "1152921504606847000"},
                      TextCase{12345678901234567890.0, "12345678901234567000"},
                      TextCase{-12345678901234567890.0, "-12345678901234567000"},
                      TextCase{1e22, "10000000000000000000000"}, TextCase{1e23, "100000000000000000000000"},
                      TextCase{1e24, "1000000000000000000000000"},
                      TextCase{std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0')},
                      TextCase{-1.5e300, "-15" + std::string(299, '0')}));

// Each extreme is written without an exponent and must read back to exactly the same value.
TEST(ShortestTextTest, ExtremesReadBack) {
    for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::min(), 2.2250738585072009e-308}) {
        const std::string text = shortest_decimal_text(value);
        EXPECT_EQ(text.find('e'), std::string::npos);
        EXPECT_EQ(*parse_decimal_literal(text), value) << text;
    }
}

}  // namespace
}  // namespace palvek

/*
 * Checks the text formatters against literal expected strings. Each FixedCase or ComplexCase row
 * goes through format_fixed or format_complex, and the row's expected text is also what gtest
 * prints for the parameter. The fixed-point rows assert that rounding uses the double's exact
 * binary value, with exact ties going to the even digit. One standalone test covers the largest
 * finite double, which has to be written out in full.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "palvek/convention_checker.hpp"

namespace palvek {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Both kNaN and -kNaN are expected to print as a bare "NaN", so a NaN sign is dropped while an
// infinity keeps its minus.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
    double value;
    int digits;
    const char* text;
};

// gtest finds this through argument-dependent lookup and shows the expected text in place of the
// raw struct bytes.
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.text; }

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

// The double 1.00005 lies just above the decimal tie and gives "1.0001", while 2.00005 lies just
// below and gives "2.0000".
TEST_P(FormatFixedTest, RoundsTheExactBinaryValue) {
    EXPECT_EQ(format_fixed(GetParam().value, GetParam().digits), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(
        FixedCase{1.0, 6, "1.000000"}, FixedCase{0.5, 6, "0.500000"}, FixedCase{16.0, 6, "16.000000"},
        // Exact ties go to the even digit.
        FixedCase{0.03125, 4, "0.0312"}, FixedCase{0.09375, 4, "0.0938"}, FixedCase{0.0078125, 6, "0.007812"},
        FixedCase{0.0234375, 6, "0.023438"}, FixedCase{2.5, 0, "2"}, FixedCase{3.5, 0, "4"},
        // Decimal-looking ties are not ties: the double lies above or below.
        FixedCase{1.00005, 4, "1.0001"}, FixedCase{2.00005, 4, "2.0000"}, FixedCase{0.00015, 4, "0.0001"},
        FixedCase{0.7071067811865476, 4, "0.7071"}, FixedCase{6.123233995736766e-17, 4, "0.0000"},
        // Signs and the non-finite values.
        FixedCase{-0.0, 4, "-0.0000"}, FixedCase{-1e-20, 4, "-0.0000"}, FixedCase{-1.5, 4, "-1.5000"},
        FixedCase{kNaN, 4, "NaN"}, FixedCase{-kNaN, 6, "NaN"}, FixedCase{kInf, 4, "inf"},
        FixedCase{-kInf, 6, "-inf"}));

TEST(FormatFixed, WritesTheLargestDoubleInFull) {
    const std::string text = format_fixed(std::numeric_limits<double>::max(), 6);
    // 179769… has 309 integer digits, so with a point and six zeros the text is 316 characters.
    EXPECT_EQ(text.size(), 309u + 7u);
    EXPECT_EQ(text.substr(0, 6), "179769");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

struct ComplexCase {
    Complex value;
    const char* text;
};

void PrintTo(const ComplexCase& c, std::ostream* os) { *os << c.text; }

class FormatComplexTest : public ::testing::TestWithParam<ComplexCase> {};

TEST_P(FormatComplexTest, WritesSignsAndMagnitudes) {
    EXPECT_EQ(format_complex(GetParam().value, 4), GetParam().text);
}

// The sign between the parts is '-' only when the imaginary part is below zero, and then its
// magnitude follows. A -0.0 imaginary part gives '+' followed by "-0.0000", and -NaN still gives
// "+NaN".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatComplexTest,
    ::testing::Values(ComplexCase{{0.0, 1.0}, "0.0000+1.0000i"},
                      ComplexCase{{0.7071067811865476, -0.7071067811865476}, "0.7071-0.7071i"},
                      ComplexCase{{-1.0, 0.0}, "-1.0000+0.0000i"}, ComplexCase{{1.0, 0.0}, "1.0000+0.0000i"},
                      // A negative zero is not below zero and keeps its sign inside the magnitude.
                      ComplexCase{{-0.0, 1.0}, "-0.0000+1.0000i"}, ComplexCase{{1.0, -0.0}, "1.0000+-0.0000i"},
                      ComplexCase{{-0.0, -0.0}, "-0.0000+-0.0000i"},
                      ComplexCase{{-6.123233995736766e-17, -1.0}, "-0.0000-1.0000i"},
                      ComplexCase{{kNaN, -kNaN}, "NaN+NaNi"}, ComplexCase{{-kInf, kInf}, "-inf+infi"},
                      ComplexCase{{0.00005, -0.00015}, "0.0001-0.0001i"}));

}  // namespace
}  // namespace palvek

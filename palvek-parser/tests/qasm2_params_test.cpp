/*
 * Tests eval_param, which evaluates an OpenQASM 2 parameter expression using bindings for named
 * parameters, along with the helper for each precedence level and strip_whitespace. The grammar
 * has +, -, *, /, parentheses, any run of unary signs, decimal literals including inf and
 * infinity, and pi. White space between tokens is ignored, yet digits split by white space are
 * refused. Every failure is invalid_param carrying the text exactly as given. Division by zero of
 * either sign fails, and nesting depth is limited while long flat chains still evaluate.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "palvek/qasm2/params.hpp"

namespace palvek::qasm2 {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ValueCase {
    const char* text;
    double value;
    ParamBindings bindings = {};
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class EvalValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvalValueTest, Evaluates) {
    const auto value = eval_param(GetParam().text, GetParam().bindings);
    ASSERT_TRUE(value.has_value()) << value.error().display();
    // The bit comparison checks signed zeros, such as "-0", and "2*t" with t = -0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(GetParam().value)) << *value;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, EvalValueTest,
    ::testing::Values(ValueCase{" pi  /  2 ", 1.5707963267948966}, ValueCase{" -  pi ", -3.141592653589793},
                      ValueCase{"2*pi", 6.283185307179586}, ValueCase{"pi*2", 6.283185307179586},
                      ValueCase{"1 .5", 1.5}, ValueCase{"1. 5", 1.5}, ValueCase{"- 2", -2.0},
                      ValueCase{"1e-3", 0.001}, ValueCase{".5", 0.5}, ValueCase{"5.", 5.0}, ValueCase{"+7", 7.0},
                      ValueCase{"-inf", -kInf}, ValueCase{"Infinity", kInf}, ValueCase{"2*1e-3", 0.002},
                      ValueCase{"1E+2*2", 200.0}, ValueCase{"1-2-3", -4.0}, ValueCase{"2--1", 3.0},
                      ValueCase{"2*-1", -2.0}, ValueCase{"--1", 1.0}, ValueCase{"++1", 1.0},
                      ValueCase{"(1+2)*3", 9.0}, ValueCase{"((1))", 1.0}, ValueCase{"8/2/2", 2.0},
                      ValueCase{"1/inf", 0.0}, ValueCase{"1-(2-3)", 2.0}, ValueCase{"-(1+2)", -3.0},
                      ValueCase{"0.1+0.2", 0.1 + 0.2}, ValueCase{"1/3*3", 1.0 / 3.0 * 3.0},
                      ValueCase{"2*3+4*5-6/3", 24.0}, ValueCase{"+-+-1", 1.0}, ValueCase{"-0", -0.0},
                      ValueCase{"1e400", kInf}, ValueCase{"2*1e-400", 0.0}));

// A bound value keeps its own sign when substituted: "-t" with t = -2 gives 2, and "1-t" gives 3.
// In "2*inf" the binding 1.0 applies and gives 2.0.
INSTANTIATE_TEST_SUITE_P(
    Bindings, EvalValueTest,
    ::testing::Values(ValueCase{"theta*t", 1.0, {{"theta", 0.5}, {"t", 2.0}}},
                      ValueCase{"t*theta", 1.0, {{"t", 2.0}, {"theta", 0.5}}},
                      ValueCase{"-t", 2.0, {{"t", -2.0}}}, ValueCase{"1-t", 3.0, {{"t", -2.0}}},
                      ValueCase{"2*t", -0.0, {{"t", -0.0}}}, ValueCase{"t/2", 0.05, {{"t", 0.1}}},
                      ValueCase{"x*1e21", 1e21 * 1e21, {{"x", 1e21}}}, ValueCase{"x", 1e-7, {{"x", 1e-7}}},
                      // a whole-text literal is read before any binding
                      ValueCase{"inf", kInf, {{"inf", 1.0}}}, ValueCase{"2*inf", 2.0, {{"inf", 1.0}}},
                      ValueCase{"2*x", -kInf, {{"x", -kInf}}}, ValueCase{"lambda+phi", 0.75, {{"lambda", 0.5}, {"phi", 0.25}}},
                      ValueCase{"x", 4.9406564584124654e-324, {{"x", 4.9406564584124654e-324}}}));

TEST(EvalParamTest, BoundNanPassesThrough) {
    // A NaN from a binding or from the literal nan is passed through, not treated as a failure.
    EXPECT_TRUE(std::isnan(*eval_param("2*x", {{"x", std::numeric_limits<double>::quiet_NaN()}})));
    EXPECT_TRUE(std::isnan(*eval_param_top("nan")));
}

struct FailureCase {
    const char* text;
    ParamBindings bindings = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class EvalFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EvalFailureTest, FailsWithTextUnchanged) {
    const auto value = eval_param(GetParam().text, GetParam().bindings);
    ASSERT_FALSE(value.has_value()) << *value;
    // The error must equal invalid_param built from the untouched text, spaces included.
    EXPECT_EQ(value.error(), ParseError::invalid_param(GetParam().text));
}

// Zero divisors include -0 and 1e-400, which reads as zero, so "1/1e-400" fails while "1/inf"
// succeeds. Unknown functions, powers and unbound names fail too.
INSTANTIATE_TEST_SUITE_P(
    Grammar, EvalFailureTest,
    ::testing::Values(FailureCase{" 1  2 "}, FailureCase{"1\u00a02"}, FailureCase{"1/0"}, FailureCase{"1/(1-1)"},
                      FailureCase{"0/0"}, FailureCase{"1/-0"}, FailureCase{"1/1e-400"}, FailureCase{"()"},
                      FailureCase{"(1"}, FailureCase{"1)"}, FailureCase{"1+"}, FailureCase{"*2"}, FailureCase{""},
                      FailureCase{"   "}, FailureCase{" 2  ^  3 "}, FailureCase{" sin  (  0  ) "}, FailureCase{"sqrt(2)"},
                      FailureCase{" theta "}, FailureCase{"1e"}, FailureCase{"1_0"}, FailureCase{"(1)(2)"},
                      FailureCase{"0x10"}, FailureCase{"1+*2"}));

// Substituted values are parenthesised, so they never fuse with digits.
INSTANTIATE_TEST_SUITE_P(
    Substitution, EvalFailureTest,
    ::testing::Values(FailureCase{" 2  pi "}, FailureCase{"2pi"}, FailureCase{"pi2", {{"pi2", 1.0}}},
                      FailureCase{"pipi"}, FailureCase{"2t", {{"t", 1.0}}}, FailureCase{"t5", {{"t", 1.0}}},
                      FailureCase{"Pi"}, FailureCase{"tt", {{"t", 1.0}}}));

TEST(EvalParamTest, DeepNestingFailsInsteadOfOverflowingTheStack) {
    // 100000 levels of parentheses must fail rather than recurse that deep, while 200 levels still
    // evaluate.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_FALSE(eval_param_top(deep).has_value());
    const std::string fine = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(*eval_param_top(fine), 1.0);
}

TEST(EvalParamTest, LongChainsEvaluateWithoutRecursion) {
    std::string sum = "0";
    std::string signs;
    // A flat sum of 200000 terms and a run of 200000 minus signs are both evaluated. An even count
    // of signs gives 1, and one more sign gives -1.
    for (int i = 0; i < 200000; ++i) sum += "+1";
    for (int i = 0; i < 200000; ++i) signs += "-";
    EXPECT_EQ(*eval_param_top(sum), 200000.0);
    EXPECT_EQ(*eval_param_top(signs + "1"), 1.0);
    EXPECT_EQ(*eval_param_top("-" + signs + "1"), -1.0);
}

struct LevelCase {
    std::optional<double> (*level)(std::string_view);
    const char* text;
    std::optional<double> value;
};

class LevelTest : public ::testing::TestWithParam<LevelCase> {};

// Each level helper reads text that is already stripped and gives no value when the text is not an
// expression of that level, such as a sum passed to eval_multiplicative.
TEST_P(LevelTest, ReadsStrippedText) { EXPECT_EQ(GetParam().level(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTest,
    ::testing::Values(LevelCase{eval_additive, "1-2+4", 3.0}, LevelCase{eval_additive, "-1", -1.0},
                      LevelCase{eval_additive, "1e+2-1", 99.0}, LevelCase{eval_multiplicative, "1+2", std::nullopt},
                      LevelCase{eval_multiplicative, "6/3*2", 4.0}, LevelCase{eval_multiplicative, "(1+2)*2", 6.0},
                      LevelCase{eval_unary, "+-(2*3)", -6.0}, LevelCase{eval_unary, "2*3", std::nullopt},
                      LevelCase{eval_unary, "(", std::nullopt}, LevelCase{eval_unary, "", std::nullopt}));

TEST(StripWhitespaceTest, RemovesOnlyWhiteSpace) {
    // U+00A0, tab, U+3000 and the newline are White_Space and are removed, while U+200B is not and
    // stays.
    EXPECT_EQ(strip_whitespace(" a\t\u00a0b\u200bc\u3000\n"), "ab\u200bc");
}

}  // namespace
}  // namespace palvek::qasm2

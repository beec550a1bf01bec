/*
 * Tests for the Python-facing check result helpers. They cover how quote_text escapes text, how
 * check_result_from_outcome turns a CheckOutcome into a flat CheckResult, and how
 * check_result_repr prints one. quote_text cases are table-driven, with one separate test for an
 * embedded NUL that the table's C strings cannot carry.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "palvek/py/check_result.hpp"
#include "palvek/py/quoted_text.hpp"

namespace palvek::py {
namespace {

// Both fields are NUL-terminated C strings, so a case can hold no embedded NUL; that case is
// tested on its own below.
struct QuoteCase {
    const char* text;
    const char* quoted;
};

// Prints the expected quoted form, so a failing parameter shows escapes instead of raw invisible
// characters.
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.quoted; }

class QuoteTextTest : public ::testing::TestWithParam<QuoteCase> {};

// Compares whole strings, so escaping a printable non-ASCII character such as the emoji case fails
// just like a missed escape.
TEST_P(QuoteTextTest, EscapesOnlyWhatWouldBeInvisibleOrAmbiguous) {
    EXPECT_EQ(quote_text(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteTextTest,
    ::testing::Values(QuoteCase{"", "\"\""}, QuoteCase{"Rz sign", "\"Rz sign\""},
                      QuoteCase{"Rz(\u03C0/2)|+\u27E9 ratio = +i", "\"Rz(\u03C0/2)|+\u27E9 ratio = +i\""},
                      QuoteCase{"T\u00B2 T\u2074 \u2260 \u2192 \u03BB \u00B7 \u2248 \u2014",
                                "\"T\u00B2 T\u2074 \u2260 \u2192 \u03BB \u00B7 \u2248 \u2014\""},
                      QuoteCase{"say \"hi\" \\ it's", "\"say \\\"hi\\\" \\\\ it's\""},
                      QuoteCase{"\t\r\n", "\"\\t\\r\\n\""},
                      QuoteCase{"\x7f\x1b", "\"\\u{7f}\\u{1b}\""},            // controls
                      QuoteCase{"a\u00ADb\u200B", "\"a\\u{ad}b\\u{200b}\""},  // format characters
                      QuoteCase{"\u2028\u2029", "\"\\u{2028}\\u{2029}\""},    // line and paragraph separators
                      QuoteCase{"a b\u00A0c\u3000", "\"a b\\u{a0}c\\u{3000}\""},  // spaces other than U+0020
                      QuoteCase{"e\u0301", "\"e\\u{301}\""},                   // combining acute accent
                      QuoteCase{"\u200D", "\"\\u{200d}\""},                    // joiner: Cf and Grapheme_Extend
                      QuoteCase{"\uE000\U0010FFFD", "\"\\u{e000}\\u{10fffd}\""},  // private use
                      QuoteCase{"\u0378", "\"\\u{378}\""},                     // unassigned
                      QuoteCase{"\U0001F600", "\"\U0001F600\""}));

TEST(QuoteText, WritesTheNulCharacterAsBackslashZero) {
    // The explicit length 3 keeps the NUL; a view built from the literal alone would end after
    // "a".
    EXPECT_EQ(quote_text(std::string_view("a\0b", 3)), "\"a\\0b\"");
}

// The status variant to map, plus the expected passed flag, status text and detail.
struct MappingCase {
    CheckStatus status;
    bool passed;
    const char* status_text;
    const char* detail;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.status_text; }

class CheckResultMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(CheckResultMappingTest, CopiesTextsAndFlattensTheStatus) {
    const MappingCase& c = GetParam();
    const CheckResult result =
        check_result_from_outcome(CheckOutcome{c.status, "T\u00B2 = S (fidelity = 1)", "T gate"});
    EXPECT_EQ(result, (CheckResult{"T gate", "T\u00B2 = S (fidelity = 1)", c.passed, c.status_text, c.detail}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckResultMappingTest,
    ::testing::Values(MappingCase{CheckPass{}, true, "pass", ""},
                      MappingCase{CheckFail{"1.000000", "0.000000"}, false, "fail", "expected 1.000000, got 0.000000"},
                      MappingCase{CheckDiffers{"1.0000+0.0000i", "0.0000+0.0000i"}, false, "differs",
                                  "reference 1.0000+0.0000i, this backend 0.0000+0.0000i"},
                      MappingCase{CheckSkip{"backend error: \"quoted\""}, false, "skip",
                                  "backend error: \"quoted\""}));

TEST(CheckResultRepr, QuotesDimensionNameAndStatusOnly) {
    const CheckResult result{"Rz sign", "Rz(\u03C0/2)|+\u27E9 ratio = +i", false, "skip", "some reason"};
    // The repr leaves out passed and detail, and quotes each shown value without escaping its
    // non-ASCII symbols.
    EXPECT_EQ(check_result_repr(result),
              "CheckResult(dimension=\"Rz sign\", name=\"Rz(\u03C0/2)|+\u27E9 ratio = +i\", status=\"skip\")");
}

}  // namespace
}  // namespace palvek::py

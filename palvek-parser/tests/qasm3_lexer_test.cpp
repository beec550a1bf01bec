/*
 * Tests the QASM 3 lexer from outside, through lex, its result's tokens and errors, and
 * TokenSource. A table-driven suite lexes each source string and compares the kinds of every token
 * before the closing EndOfFile, and their spellings when a case gives them, with an expected list.
 * A second suite feeds malformed inputs and requires at least one error but still a final
 * EndOfFile. One test checks line and column positions. A last suite pulls tokens from TokenSource
 * a few at a time and requires the same tokens, positions and error messages as one lex call on
 * the same text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvek/qasm3/lexer.hpp"

namespace palvek::qasm3 {
namespace {

using K = TokenKind;

// One row of the token table; its name also becomes the gtest test name through the lambda closing
// the instantiation, so names must be unique and use only letters, digits and underscores.
struct LexCase {
    std::string name;
    std::string source;
    // The comparison loop stops one token short of the end, so an EndOfFile added here would make
    // every case fail.
    std::vector<TokenKind> kinds;  // without the final EndOfFile
    // Left empty, spellings are not compared at all, so a case can check kinds alone.
    std::vector<std::string> texts = {};  // checked when given
};

// Lets gtest print a failing case by its name instead of dumping the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const LexCase& c) { return os << c.name; }

class LexTokens : public testing::TestWithParam<LexCase> {};

TEST_P(LexTokens, GivesTheTokenSequence) {
    const LexCase& c = GetParam();
    const LexResult result = lex(c.source);
    // The streamed message is only evaluated when the expectation fails, that is when errors is
    // not empty, so front() is never called on an empty vector.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front().message;
    // Stops the test here, before back() is called on an empty vector.
    ASSERT_FALSE(result.tokens.empty());
    EXPECT_EQ(result.tokens.back().kind, K::EndOfFile);
    std::vector<TokenKind> kinds;
    std::vector<std::string> texts;
    // Skips only the last token, which was checked to be EndOfFile above; for "3x" the tokens are
    // 3, x and EndOfFile, so the loop visits indices 0 and 1.
    for (std::size_t i = 0; i + 1 < result.tokens.size(); ++i) {
        kinds.push_back(result.tokens[i].kind);
        // A token's spelling is recovered by passing the original source to text; for spaced
        // literals such as "1.5 im" it includes the blanks.
        texts.emplace_back(result.tokens[i].text(c.source));
    }
    EXPECT_EQ(kinds, c.kinds);
    if (!c.texts.empty()) {
        EXPECT_EQ(texts, c.texts);
    }
}

// Each case needs only kinds; texts are added where a token's extent is the point, such as units
// or "im" after blanks.
INSTANTIATE_TEST_SUITE_P(
    Qasm3, LexTokens,
    testing::Values(
        LexCase{"version", "OPENQASM 3.0;", {K::OpenQasm, K::VersionSpecifier, K::Semicolon}, {"OPENQASM", "3.0", ";"}},
        LexCase{"version_integer", "OPENQASM 3;", {K::OpenQasm, K::VersionSpecifier, K::Semicolon}},
        LexCase{"include_string", "include \"stdgates.inc\";", {K::Include, K::StringLiteral, K::Semicolon}},
        LexCase{"include_single_quotes", "include 'a.inc';", {K::Include, K::StringLiteral, K::Semicolon}},
        LexCase{"decimal_with_separators", "1_000_000", {K::DecimalInteger}},
        LexCase{"binary_octal_hex", "0b1_01 0B1 0o17 0x1F_ff 0XaB",
                {K::BinaryInteger, K::BinaryInteger, K::OctalInteger, K::HexInteger, K::HexInteger}},
        LexCase{"float_forms", "1.5 .5 1. 1e5 1E-3 .5e+2 1_0.2_5e1_0",
                {K::FloatLiteral, K::FloatLiteral, K::FloatLiteral, K::FloatLiteral, K::FloatLiteral, K::FloatLiteral,
                 K::FloatLiteral}},
        LexCase{"imaginary", "2im 1.5 im .5im", {K::ImaginaryLiteral, K::ImaginaryLiteral, K::ImaginaryLiteral},
                {"2im", "1.5 im", ".5im"}},
        LexCase{"timing_units", "4dt 10ns 2us 2\xC2\xB5s 1.5ms 3s",
                {K::TimingLiteral, K::TimingLiteral, K::TimingLiteral, K::TimingLiteral, K::TimingLiteral,
                 K::TimingLiteral}},
        LexCase{"timing_after_blanks", "100 ns 8\tus 10  ms 1.5 \t s 2 dt 3 \xC2\xB5s 7 s;",
                {K::TimingLiteral, K::TimingLiteral, K::TimingLiteral, K::TimingLiteral, K::TimingLiteral,
                 K::TimingLiteral, K::TimingLiteral, K::Semicolon},
                {"100 ns", "8\tus", "10  ms", "1.5 \t s", "2 dt", "3 \xC2\xB5s", "7 s", ";"}},
        LexCase{"imaginary_after_tab", "1.5\tim 2 \t im", {K::ImaginaryLiteral, K::ImaginaryLiteral}, {"1.5\tim", "2 \t im"}},
        // After blanks a unit or "im" is a whole word; written directly after
        // the number it is not.
        LexCase{"unit_word_after_blanks", "1 msx 2 sx 3 s_1 4 imag 5 nsµ",
                {K::DecimalInteger, K::Identifier, K::DecimalInteger, K::Identifier, K::DecimalInteger, K::Identifier,
                 K::DecimalInteger, K::Identifier, K::DecimalInteger, K::Identifier},
                {"1", "msx", "2", "sx", "3", "s_1", "4", "imag", "5", "nsµ"}},
        LexCase{"unit_directly_after_number", "1msx 2imx", {K::TimingLiteral, K::Identifier, K::ImaginaryLiteral, K::Identifier},
                {"1ms", "x", "2im", "x"}},
        LexCase{"number_then_line_break_then_unit", "1\ns", {K::DecimalInteger, K::Identifier}},
        LexCase{"bitstring_and_booleans", "\"01_10\" true false", {K::BitstringLiteral, K::BooleanLiteral, K::BooleanLiteral}},
        LexCase{"hardware_qubit", "$0 $12", {K::HardwareQubit, K::HardwareQubit}},
        LexCase{"unicode_identifiers", "π τ ℇ θ_1 _x αβγ",
                {K::Identifier, K::Identifier, K::Identifier, K::Identifier, K::Identifier, K::Identifier},
                {"π", "τ", "ℇ", "θ_1", "_x", "αβγ"}},
        LexCase{"keyword_prefix_is_identifier", "gates qubits inverse", {K::Identifier, K::Identifier, K::Identifier}},
        LexCase{"comments_skipped", "x // line\n/* block\n comment */ y", {K::Identifier, K::Identifier}},
        LexCase{"unicode_whitespace", "x\u00a0\u2003y", {K::Identifier, K::Identifier}},
        LexCase{"pragma_line", "pragma foo bar\nx;", {K::Pragma, K::Identifier, K::Semicolon}, {"pragma foo bar", "x", ";"}},
        LexCase{"hash_pragma_line", "#pragma foo\n", {K::Pragma}},
        LexCase{"annotation_at_statement_start", "@bind $0 $1\nh q;",
                {K::Annotation, K::Identifier, K::Identifier, K::Semicolon}},
        LexCase{"modifier_at_is_not_annotation", "ctrl @x q;", {K::Ctrl, K::At, K::Identifier, K::Identifier, K::Semicolon}},
        LexCase{"compound_operators", "+= -= *= /= &= |= ~= ^= <<= >>= %= **=",
                {K::PlusEqual, K::MinusEqual, K::AsteriskEqual, K::SlashEqual, K::AmpersandEqual, K::PipeEqual,
                 K::TildeEqual, K::CaretEqual, K::ShiftLeftEqual, K::ShiftRightEqual, K::PercentEqual,
                 K::DoubleAsteriskEqual}},
        LexCase{"operators", "** ++ -> == != <= >= << >> && || < > ! ~ ^ & | % @",
                {K::DoubleAsterisk, K::DoublePlus, K::Arrow, K::EqualEqual, K::NotEqual, K::LessEqual,
                 K::GreaterEqual, K::ShiftLeft, K::ShiftRight, K::DoubleAmpersand, K::DoublePipe, K::Less, K::Greater,
                 K::Exclamation, K::Tilde, K::Caret, K::Ampersand, K::Pipe, K::Percent, K::At}},
        LexCase{"calibration_block_kept_raw", "cal { play(d, x) { } ; }",
                {K::Cal, K::LBrace, K::CalibrationBlock, K::RBrace}},
        LexCase{"dim_and_keywords", "readonly array[int, #dim = 2]",
                {K::Readonly, K::Array, K::LBracket, K::Int, K::Comma, K::Dim, K::Equals, K::DecimalInteger,
                 K::RBracket}},
        LexCase{"integer_then_identifier", "3x", {K::DecimalInteger, K::Identifier}},
        // Numbers closed by punctuation, where digits alone take a short path.
        LexCase{"numbers_before_punctuation", "q[12], 0x1F] 0b10) 1.5; 2ns, 3im] 1_0}",
                {K::Identifier, K::LBracket, K::DecimalInteger, K::RBracket, K::Comma, K::HexInteger, K::RBracket,
                 K::BinaryInteger, K::RParen, K::FloatLiteral, K::Semicolon, K::TimingLiteral, K::Comma,
                 K::ImaginaryLiteral, K::RBracket, K::DecimalInteger, K::RBrace},
                {"q", "[", "12", "]", ",", "0x1F", "]", "0b10", ")", "1.5", ";", "2ns", ",", "3im", "]", "1_0", "}"}}),
    [](const testing::TestParamInfo<LexCase>& info) { return info.param.name; });

class LexErrors : public testing::TestWithParam<std::string> {};

TEST_P(LexErrors, AreReportedAndLexingEnds) {
    // Errors do not stop the result from ending with EndOfFile; back() below assumes at least that
    // token is always returned.
    const LexResult result = lex(GetParam());
    EXPECT_FALSE(result.errors.empty());
    EXPECT_EQ(result.tokens.back().kind, K::EndOfFile);
}

// Inputs: an unterminated comment, an unknown character, a bitstring with a digit other than 0 and
// 1, a bare $ and #, a raw high byte, an unbalanced calibration block and a control character.
INSTANTIATE_TEST_SUITE_P(Qasm3, LexErrors,
                         testing::Values("/* unterminated", "x ? y", "\"012\"", "$", "#", "q\xff;", "cal { { }",
                                         "x \x01 y"));

TEST(Qasm3Lexer, PositionsCountLinesAndCodePoints) {
    // Tokens are π, =, 1, ;, x and EndOfFile, so index 1 is '=' and index 4 is x.
    const LexResult result = lex("π = 1;\n  x");
    ASSERT_GE(result.tokens.size(), 5u);
    // Columns start at 1 and count code points: π is column 1, the blank column 2, '=' column 3,
    // although '=' is the fourth byte.
    EXPECT_EQ(result.tokens[1].position, (Position{1, 3}));  // '=' after a two-byte letter
    EXPECT_EQ(result.tokens[4].position, (Position{2, 3}));
}

}  // namespace
}  // namespace palvek::qasm3

namespace palvek::qasm3 {
namespace {

// Tokens made on demand, a few at a time, must be the tokens of one whole
// lexing, errors included, and the state carried between steps (an
// annotation only where a statement starts, the text after include or cal)
// must survive the steps.
class TokensOnDemand : public testing::TestWithParam<std::string> {};

TEST_P(TokensOnDemand, MatchLexingTheWholeText) {
    const std::string& source = GetParam();
    // The reference result, from one call over the whole text.
    const LexResult whole = lex(source);
    // Built over the same string as lex, so spellings and positions from both can be compared
    // directly.
    TokenSource tokens(source);
    std::vector<Token> made;
    while (made.empty() || made.back().kind != K::EndOfFile) tokens.lex_more(made);
    // The loop above calls lex_more until the newest token is EndOfFile; each call appends to
    // made, so a step that lost or repeated tokens shows up here as a different count.
    ASSERT_EQ(made.size(), whole.tokens.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].kind, whole.tokens[i].kind) << i;
        // Spellings are compared as well as kinds, since the same kinds could cover different
        // extents of the text.
        EXPECT_EQ(made[i].text(source), whole.tokens[i].text(source)) << i;
        EXPECT_EQ(made[i].position, whole.tokens[i].position) << i;
    }
    // Errors are collected separately from tokens and only their messages are compared, in order.
    const std::vector<LexError> errors = tokens.take_errors();
    ASSERT_EQ(errors.size(), whole.errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].message, whole.errors[i].message);
    // At the end every further step gives EndOfFile again.
    tokens.lex_more(made);
    // Whether this extra step appends another EndOfFile or adds nothing, the last token must still
    // be EndOfFile.
    EXPECT_EQ(made.back().kind, K::EndOfFile);
}

INSTANTIATE_TEST_SUITE_P(Qasm3, TokensOnDemand,
                         testing::Values("OPENQASM 3.0;\ninclude \"stdgates.inc\";\nqubit[2] q;\nh q[0];",
                                         "@bind x\nctrl @ x q[0], q[1];", "defcal x $0 { raw { text } }\nx $0;",
                                         "x ? y; /* unterminated", "", "π = 1.5e3ns;\n  #pragma keep"));

}  // namespace
}  // namespace palvek::qasm3

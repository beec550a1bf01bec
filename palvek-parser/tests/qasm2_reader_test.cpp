/*
 * Tests the OpenQASM 2 front stages: read_qasm2, which turns source text into a statement list or
 * a ReaderError, plus tokenize and its value helpers, strip_comments, and preprocess, which
 * splices include files into the text. Error tests are table-driven. Each ErrorCase pairs a source
 * with the error it must fail with, and ReaderErrorTest compares error names through
 * reader_error_name. Successful reads are checked by taking each statement out of the program's
 * variant with std::get, in source order. The include tests share a fixture that writes files into
 * a per-process temporary directory in SetUp and deletes it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "palvek/qasm2/lexer.hpp"
#include "palvek/qasm2/preprocess.hpp"
#include "palvek/qasm2/reader.hpp"

namespace palvek::qasm2 {
namespace {

using RE = ReaderError;

// One table row: the source passed to read_qasm2, with "." as the second argument, and the error
// kind the read must fail with.
struct ErrorCase {
    const char* source;
    ReaderError error;
};

// gtest calls PrintTo to describe a failing parameter. Printing only the quoted source keeps the
// message readable instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Names are compared rather than enum values, so a mismatch prints both kinds as text.
TEST_P(ReaderErrorTest, ReportsKind) {
    const auto program = read_qasm2(GetParam().source, ".");
    ASSERT_FALSE(program.has_value());
    EXPECT_EQ(reader_error_name(program.error()), reader_error_name(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Header, ReaderErrorTest,
    ::testing::Values(ErrorCase{"OPENQASM 2;", RE::MissingReal}, ErrorCase{"OPENQASM 2.1;", RE::UnsupportedVersion},
                      ErrorCase{"OPENQASM 3.0;", RE::UnsupportedVersion}, ErrorCase{"qreg q[1];", RE::MissingVersion},
                      ErrorCase{"openqasm 2.0;", RE::MissingVersion}, ErrorCase{"OPENQASM 2.0 qreg", RE::MissingSemicolon},
                      ErrorCase{"OPENQASM 2.0", RE::SourceError}, ErrorCase{"OPENQASM", RE::SourceError},
                      ErrorCase{"OPENQASM 2.1", RE::SourceError}, ErrorCase{"OPENQASM x;", RE::MissingReal},
                      // compared at single precision: 2.0000002 rounds to the float after 2
                      ErrorCase{"OPENQASM 2.0000002;", RE::UnsupportedVersion}));

// The float after 2 is 2 + 2^-22, about 2.00000024. 2.0000001 is less than half that step away, so
// it rounds to 2 and passes. 2.0000002 is more than half the step away and is rejected in the
// table above. A header alone reads as an empty statement list.
TEST(ReaderTest, VersionIsComparedAtSinglePrecision) {
    for (const char* source : {"OPENQASM 2.0;", "OPENQASM 2.00;", "OPENQASM 2.;", "OPENQASM 2.0000001;"}) {
        const auto program = read_qasm2(source, ".");
        ASSERT_TRUE(program.has_value()) << source;
        EXPECT_TRUE(program->empty());
    }
}

// Empty or blank input (including U+00A0 and U+3000), a bare comment, an illegal token such as
// '=', sizes above 2147483647, malformed reals, non-ASCII digits in a number, an unterminated
// block or condition, and an unreadable include all surface as SourceError.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReaderErrorTest,
    ::testing::Values(ErrorCase{"", RE::SourceError}, ErrorCase{" \n\t\u00a0\u3000", RE::SourceError},
                      ErrorCase{"// only a comment", RE::SourceError}, ErrorCase{"OPENQASM 2.0; a = b;", RE::SourceError},
                      ErrorCase{"=", RE::SourceError}, ErrorCase{"OPENQASM 2.0; qreg q[2147483648];", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; qreg q[99999999999999999999];", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; rx(1.2.3) q;", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; qreg q[1\u0663];", RE::SourceError},   // ARABIC-INDIC THREE
                      ErrorCase{"OPENQASM 2.0; qreg q[\u0663];", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; gate g a {", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; gate g a { x a;", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; if (c == 1)", RE::SourceError},
                      ErrorCase{"OPENQASM 2.0; include \"no such file.inc\";", RE::SourceError},
                      // a lexer fault wins over an earlier parse error
                      ErrorCase{"qreg q; x = y", RE::SourceError}));

// Kinds are pinned exactly, including the cases where a stray token yields SourceError rather than
// a specific kind. A '-' before a size gives MissingInt because the lexer makes '-' its own token.
// 'pi' cannot name a gate because it lexes as the Pi token, not an identifier. .5 fails because a
// real needs a leading digit.
INSTANTIATE_TEST_SUITE_P(
    Statements, ReaderErrorTest,
    ::testing::Values(
        ErrorCase{"OPENQASM 2.0; barrier q[0], q[1];", RE::MissingSemicolon},
        ErrorCase{"OPENQASM 2.0; h;", RE::MissingIdentifier}, ErrorCase{"OPENQASM 2.0; qreg q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; qreg q[-1];", RE::MissingInt},
        ErrorCase{"OPENQASM 2.0; h q[0] q[1];", RE::MissingSemicolon},
        ErrorCase{"OPENQASM 2.0; h q[0]", RE::SourceError}, ErrorCase{"OPENQASM 2.0; h q[0", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; h q[a];", RE::MissingInt}, ErrorCase{"OPENQASM 2.0; h q[0;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; qreg 5[1];", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; qreg q[1] ;;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; creg c[2)", RE::SourceError}, ErrorCase{"OPENQASM 2.0; qreg q[2] x", RE::MissingSemicolon},
        ErrorCase{"OPENQASM 2.0; measure q[0] c[0];", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; measure q[0] -> ;", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; reset q q;", RE::MissingSemicolon},
        ErrorCase{"OPENQASM 2.0; rx(2^3) q[0];", RE::SourceError}, ErrorCase{"OPENQASM 2.0; rx(.5) q[0];", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; rx(0.5 q[0];", RE::SourceError}, ErrorCase{"OPENQASM 2.0; rx(0.5;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; 5 q;", RE::SourceError}, ErrorCase{"OPENQASM 2.0; OPENQASM 2.0;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; include;", RE::SourceError}, ErrorCase{"OPENQASM 2.0; pi q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; # q;", RE::SourceError}, ErrorCase{"OPENQASM 2.0; \xff q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; gate g a { barrier a; }", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; gate g a { x a; barrier a; }", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; gate g { x a; }", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; gate g a x a; }", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; gate g(a,) b { }", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; gate g(a b { }", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; opaque g a", RE::SourceError}, ErrorCase{"OPENQASM 2.0; opaque g;", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; if c == 1) x q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; if (c = 1) x q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; if (c == x) x q;", RE::MissingInt},
        ErrorCase{"OPENQASM 2.0; if (1 == 1) x q;", RE::MissingIdentifier},
        ErrorCase{"OPENQASM 2.0; if (c == 1 x q;", RE::SourceError},
        ErrorCase{"OPENQASM 2.0; if (c == 1) 5;", RE::SourceError}));

// One program uses each statement form. The two nested ifs become a single Conditional, so ten
// statements come out: qreg, creg, barrier, reset, measure, opaque, two gates, the conditional and
// U.
TEST(ReaderTest, ReadsEveryStatementKind) {
    const auto program = read_qasm2(
        "OPENQASM 2.0; qreg q[2]; creg c[2]; barrier q; reset q[1]; measure q[0] -> c[0];\n"
        "opaque o(a, b) q, r; gate g(t) a, b { rx(t) a; cx a, b; } gate e a { }\n"
        "if (c == 3) if (c == 1) x q[0]; U(0, pi, -1) q[1];",
        ".");
    ASSERT_TRUE(program.has_value());
    ASSERT_EQ(program->size(), 10u);
    const auto& qreg = std::get<QuantumRegister>((*program)[0]);
    EXPECT_EQ(qreg.name, "q");
    EXPECT_EQ(qreg.size, 2);
    EXPECT_EQ(std::get<ClassicalRegister>((*program)[1]).size, 2);
    // A bare register name has no index, so the Argument's index is nullopt, while q[1] carries
    // index 1.
    EXPECT_EQ(std::get<Barrier>((*program)[2]).argument, (Argument{"q", std::nullopt}));
    EXPECT_EQ(std::get<Reset>((*program)[3]).argument, (Argument{"q", 1}));
    EXPECT_EQ(std::get<Measure>((*program)[4]).target, (Argument{"c", 0}));
    const auto& opaque = std::get<OpaqueDeclaration>((*program)[5]);
    EXPECT_EQ(opaque.param_names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(opaque.arguments.size(), 2u);
    const auto& gate = std::get<GateDefinition>((*program)[6]);
    EXPECT_EQ(gate.qubit_names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gate.param_names, (std::vector<std::string>{"t"}));
    ASSERT_EQ(gate.body.size(), 2u);
    // Parameters are stored as re-spaced token text, each token wrapped in single blanks, not as
    // numbers; ParamTextTest covers the rules.
    EXPECT_EQ(gate.body[0].params, (std::vector<std::string>{" t "}));
    EXPECT_TRUE(std::get<GateDefinition>((*program)[7]).body.empty());
    const auto& conditional = std::get<Conditional>((*program)[8]);
    // The outer if comes first: conditions[0] is c == 3, and the inner statement x q[0] sits in
    // the single Conditional.
    ASSERT_EQ(conditional.conditions.size(), 2u);
    EXPECT_EQ(conditional.conditions[0].value, 3);
    EXPECT_EQ(std::get<GateApplication>(*conditional.statement).name, "x");
    const auto& u = std::get<GateApplication>((*program)[9]);
    // -1 stays two tokens, '-' and '1', which is why two blanks appear between them.
    EXPECT_EQ(u.params, (std::vector<std::string>{" 0 ", " pi ", " -  1 "}));
}

// A chain of 200000 ifs checks that nested conditions are gathered into one Conditional's list
// rather than nested Conditionals built by recursion.
TEST(ReaderTest, LongConditionalChainsDoNotRecurse) {
    std::string source = "OPENQASM 2.0;";
    for (int i = 0; i < 200000; ++i) source += "if(c==1)";
    source += "x q;";
    const auto program = read_qasm2(source, ".");
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(std::get<Conditional>(program->front()).conditions.size(), 200000u);
}

// The text placed inside g(...) and the exact strings the reader must store, one per
// comma-separated parameter.
struct ParamTextCase {
    const char* params;
    std::vector<std::string> texts;
};

class ParamTextTest : public ::testing::TestWithParam<ParamTextCase> {};

// The undeclared gate g and register q do not matter here, because read_qasm2 does not resolve
// names; only the stored parameter text is checked.
TEST_P(ParamTextTest, WritesEachTokenBetweenBlanks) {
    const std::string source = std::string("OPENQASM 2.0; g(") + GetParam().params + ") q;";
    const auto program = read_qasm2(source, ".");
    ASSERT_TRUE(program.has_value()) << source;
    EXPECT_EQ(std::get<GateApplication>(program->front()).params, GetParam().texts);
}

// Adjacent tokens end up two blanks apart. Numbers are rewritten from their value: 2.0 becomes 2,
// 2.50 becomes 2.5, 007 becomes 7 and 1. becomes 1. 1e-3 splits into 1, e, - and 3, and exp is
// written as '^'. An empty list gives no parameters, a lone comma gives two empty ones, and commas
// split parameters even inside an unclosed parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamTextTest,
    ::testing::Values(ParamTextCase{"pi/2", {" pi  /  2 "}}, ParamTextCase{"", {}}, ParamTextCase{",", {"", ""}},
                      ParamTextCase{"3.141592653589793", {" 3.141592653589793 "}},
                      ParamTextCase{"0.1", {" 0.1 "}}, ParamTextCase{"2.0, 2.50", {" 2 ", " 2.5 "}},
                      ParamTextCase{"007", {" 7 "}}, ParamTextCase{"1e-3", {" 1  e  -  3 "}},
                      ParamTextCase{"exp(1)", {" ^  (  1  ) "}},
                      ParamTextCase{"sin(x)+cos(y)*tan(z)-ln(w)/sqrt(v)",
                                    {" sin  (  x  )  +  cos  (  y  )  *  tan  (  z  )  -  ln  (  w  )  /  sqrt  (  v  ) "}},
                      ParamTextCase{"(a,b", {" (  a ", " b "}}, ParamTextCase{"CX, Pi", {" CX ", " Pi "}},
                      ParamTextCase{"\u00e9t\u0663", {" \u00e9t\u0663 "}},    // word with non-ASCII letters and digits
                      ParamTextCase{"1.", {" 1 "}}));

// NBSP, LINE SEPARATOR, IDEOGRAPHIC SPACE, MEDIUM MATHEMATICAL SPACE and NEL all separate tokens,
// so the text yields the six tokens qreg q [ 1 ] ;.
TEST(LexerTest, UnicodeWhitespaceSeparatesTokens) {
    const auto tokens = tokenize("qreg\u00a0q\u2028[\u30001\u205f]\u0085;");
    ASSERT_TRUE(tokens.has_value());
    ASSERT_EQ(tokens->size(), 6u);
    EXPECT_EQ((*tokens)[1].text, "q");
    EXPECT_EQ(integer_value((*tokens)[3]), 1);
}

TEST(LexerTest, NumberAndWordRules) {
    // U+216B ROMAN NUMERAL TWELVE is numeric and alphabetic, so it starts a word;
    // U+00BD VULGAR FRACTION ONE HALF is numeric only, so it starts a number.
    const auto roman = tokenize("\u216b");
    ASSERT_TRUE(roman.has_value());
    EXPECT_EQ(roman->front().kind, TokenKind::Identifier);
    // '.' and '"' below come back as Illegal tokens, but ½ makes tokenize fail outright.
    EXPECT_FALSE(tokenize("\u00bd").has_value());
    // There is no exponent syntax, so 1e-3 is Integer, Identifier, Minus, Integer. a->b gives an
    // Arrow between two identifiers, an underscore may start a word, and only lowercase pi is the
    // Pi token, while Pi is an identifier.
    const auto tokens = tokenize("1e-3 a->b == 2.5 _x9 Pi pi . \"");
    ASSERT_TRUE(tokens.has_value());
    std::vector<TokenKind> kinds;
    for (const Token& t : *tokens) kinds.push_back(t.kind);
    EXPECT_EQ(kinds, (std::vector<TokenKind>{TokenKind::Integer, TokenKind::Identifier, TokenKind::Minus,
                                             TokenKind::Integer, TokenKind::Identifier, TokenKind::Arrow,
                                             TokenKind::Identifier, TokenKind::EqualEqual, TokenKind::Real,
                                             TokenKind::Identifier, TokenKind::Identifier, TokenKind::Pi,
                                             TokenKind::Illegal, TokenKind::Illegal}));
    EXPECT_EQ(real_value((*tokens)[8]), 2.5);
}

// A line comment is cut up to, but not including, its newline, even when it holds a quote. A
// trailing comment leaves nothing, and /// is a comment too.
TEST(PreprocessTest, StripsCommentsEverywhere) {
    EXPECT_EQ(strip_comments("a // x \"y\n b//\n//c"), "a \n b\n");
    EXPECT_EQ(strip_comments("/// x"), "");
}

// Gives each include test a fresh directory holding gates.inc, whose text ends in a further
// include, and bad.inc, whose bytes preprocess refuses.
class IncludeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the directory name keeps concurrently running test processes from
        // sharing files.
        dir_ = std::filesystem::temp_directory_path() / ("palvek_include_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        write("gates.inc", "gate g a { x a; } // comment\ninclude \"inner.inc\";");
        write("bad.inc", "\xff\xfe");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary ofstream is flushed and closed at the end of the full expression, so the file
    // is complete before the next statement reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

TEST_F(IncludeFileTest, InsertsCommentFreeTextOneLevel) {
    // Any whitespace may separate the keyword from the name. The whole statement, through its
    // semicolon, is replaced by the file's comment-stripped text, so "} // comment\n" becomes "}
    // \n".
    const auto text = preprocess("OPENQASM 2.0; include  \"gates.inc\"; x q;", dir_.string());
    ASSERT_TRUE(text.has_value());
    // the inserted include statement is not read again
    EXPECT_EQ(*text, "OPENQASM 2.0; gate g a { x a; } \ninclude \"inner.inc\"; x q;");
}

// include is matched even when glued to a preceding word and followed by a newline. The name runs
// to the last quote before the semicolon, so a"b.inc is one file name. A newline inside the quotes
// leaves the text unchanged instead of failing.
TEST_F(IncludeFileTest, FindsIncludeInsideWordsAndUpToLastQuote) {
    write("a\"b.inc", "B");
    EXPECT_EQ(*preprocess("xinclude\n\"a\"b.inc\"; y", dir_.string()), "xB y");
    EXPECT_EQ(*preprocess("include \"gates.inc\n\";", dir_.string()), "include \"gates.inc\n\";");
}

// An undecodable file, a missing file, an empty name and a directory each give SourceError rather
// than an empty insertion.
TEST_F(IncludeFileTest, UnreadableFilesAreSourceErrors) {
    for (const char* source : {"include \"bad.inc\";", "include \"missing.inc\";", "include \"\";", "include \".\";"}) {
        const auto text = preprocess(source, dir_.string());
        ASSERT_FALSE(text.has_value()) << source;
        EXPECT_EQ(text.error(), ReaderError::SourceError);
    }
}

}  // namespace
}  // namespace palvek::qasm2

/*
 * Checks the QASM3 parser by feeding source text to parse() and inspecting the returned
 * syntax::Program, whose errors list says whether the input was accepted. Three parametrized
 * suites each run one named snippet per instance: one expects valid input to parse cleanly, one
 * expects a syntax error, and one expects extremely deep nesting to come back as an error instead
 * of a crash. Separate tests walk the syntax tree to check precedence, associativity and the parts
 * of a gate call. Others check recovery after an error and where the nesting limit lies. The
 * shared helpers name instances, format the first error for failure messages and build long
 * repeated inputs.
 */
#include <gtest/gtest.h>

#include <string>

#include "palvek/qasm3/parser.hpp"

namespace palvek::qasm3 {
namespace {

// One test input; the name field becomes the instance suffix through the lambda given to each
// INSTANTIATE_TEST_SUITE_P, so within a suite it must be unique and made only of letters, digits
// and underscores, as gtest requires.
struct ParseCase {
    std::string name;
    std::string source;
};

// Lets gtest print a failing parameter as its name rather than its source, which for the
// deep-nesting cases runs to hundreds of thousands of characters.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

// Formats only the first diagnostic, as "line:column message" (for example "1:14 " followed by the
// message), for streaming after an expectation; it returns an empty string when there are no
// errors, so a passing check adds nothing.
std::string first_error(const syntax::Program& program) {
    if (program.errors.empty()) return "";
    const auto& e = program.errors.front();
    return std::to_string(e.position.line) + ":" + std::to_string(e.position.column) + " " + e.message;
}

class ParsesValid : public testing::TestWithParam<ParseCase> {};

// Requiring at least one statement as well as no errors catches a parser that accepts input by
// silently producing nothing.
TEST_P(ParsesValid, WithoutSyntaxError) {
    const syntax::Program program = parse(GetParam().source);
    EXPECT_TRUE(program.errors.empty()) << first_error(program);
    EXPECT_FALSE(program.statements.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Qasm3, ParsesValid,
    testing::Values(
        ParseCase{"version_and_include", "OPENQASM 3.0;\ninclude \"stdgates.inc\";"},
        ParseCase{"version_31", "OPENQASM 3.1; qubit q;"},
        ParseCase{"quantum_declarations", "qubit q; qubit[4] r; qreg a[2]; qreg b; creg c[2]; creg d;"},
        ParseCase{"classical_declarations",
                  "bit b; bit[8] bb = \"0000_1111\"; int i = 1; int[32] j; uint[8] u = 0xff; float f = 1.5; "
                  "float[64] g = .5e-3; angle[20] a = pi; angle a2; bool t = true; complex[float[64]] z = 1 + 2im; "
                  "complex c2; duration d = 100ns; stretch s;"},
        ParseCase{"array_declarations",
                  "array[int[32], 3] a = {1, 2, 3}; array[float[64], 2, 2] m = {{1.0, 2.0}, {3.0, 4.0},}; "
                  "array[bool, 2] e;"},
        ParseCase{"const_and_io", "const int n = 4; const float x = n * 2.0; input float theta; output bit[2] out; "
                                  "input array[int, 4] arr;"},
        ParseCase{"declaration_from_measure", "qubit q; bit b = measure q;"},
        ParseCase{"let_alias", "qubit[4] q; let a = q[0:1]; let b = q[{0, 2}] ++ q[3]; let c = q[1:2:3];"},
        ParseCase{"assignments_every_operator",
                  "int x; x = 1; x += 1; x -= 1; x *= 2; x /= 2; x &= 1; x |= 1; x ~= 1; x ^= 1; x <<= 1; x >>= 1; "
                  "x %= 2; x **= 2; bit[2] c; c[0] = 1; c[0:1] = \"01\";"},
        ParseCase{"assignment_from_measure", "qubit[2] q; bit[2] c; c = measure q; c[1] = measure q[1];"},
        ParseCase{"measure_arrow", "qubit q; bit c; measure q -> c; measure q; measure $0 -> c[0];"},
        ParseCase{"gate_definition", "gate g q { U(0, 0, 0) q; } gate h2(a, b,) p, r, { } gate e() q { gphase(a); }"},
        ParseCase{"gate_calls",
                  "h q; cx q[0], q[1]; rx(pi/2) q; U(1, 2, 3) $0; g() q; rz(0.1)[100ns] q; h[20dt] q; cx a, b,;"},
        ParseCase{"gate_modifiers",
                  "inv @ h q; pow(2) @ s q; ctrl @ x a, b; negctrl(2) @ x a, b, c; ctrl(1) @ inv @ rx(0.5) a, b; "
                  "inv @ pow(0.5) @ ctrl @ negctrl @ U(1,2,3) a, b, c, d; ctrl @ gphase(pi) q;"},
        ParseCase{"gphase_forms", "gphase(pi); gphase(pi) q; gphase(0.5)[10ns];"},
        ParseCase{"subroutines",
                  "def f(int[32] a, qubit q, qubit[2] r, qreg s[2], creg c[3], readonly array[int, 2] x, "
                  "mutable array[float, #dim = 2] y) -> bit { return measure q; } def g() { return; } "
                  "def h(float x) -> float { return x * 2; }"},
        ParseCase{"extern_declarations", "extern f(int[32], float) -> bit; extern g(); extern h(creg[4], readonly "
                                         "array[int, 2]) -> int;"},
        ParseCase{"calls_as_expressions", "x = f(1, 2); f(); y = sin(pi) + arccos(1)[0];"},
        ParseCase{"if_else", "if (c == 1) x q; else { h q; } if (!b) { } else if (a) { } else { }"},
        ParseCase{"for_loops",
                  "for int i in [0:4] { h q[i]; } for uint j in {1, 5, 7} x q; for int k in [0:2:10] {} "
                  "for float f in arr { } for int l in [:3] {}"},
        ParseCase{"while_break_continue", "while (i < 10) { i += 1; if (i == 5) break; continue; }"},
        ParseCase{"switch_case_default",
                  "switch (i) { case 0 { x q; } case 1, 2, { } default { h q; } } switch (i + 1) { }"},
        ParseCase{"end_statement", "end;"},
        ParseCase{"box_blocks", "box { h q; } box[100ns] { x q; }"},
        ParseCase{"barrier_reset_delay_nop",
                  "barrier; barrier q; barrier q[0], $1; reset q[0]; delay[100ns] q; delay[d] ; nop q; nop;"},
        ParseCase{"expression_statements", "1 + 2; x; -x; (x); f(x)[1]; int(x); x ** 2;"},
        ParseCase{"precedence_everything",
                  "x = a || b && c | d ^ e & f == g != h < i <= j > k >= l << m >> n + o - p * r / s % t ** u ** -v;"},
        ParseCase{"unary_operators", "x = -a + ~b + !c - -d;"},
        ParseCase{"casts", "x = float[64](a) + int(b) + angle[32](c) + bit[4](d) + bool(e) + complex[float](f) + "
                           "uint[8](g) + duration(h);"},
        ParseCase{"indexing", "x = a[0] + a[1, 2] + a[0:2] + a[:] + a[{0, 1}] + a[1:2:3][0] + b[i][j] + a[-1];"},
        ParseCase{"durationof", "duration d = durationof({ h q; x q; });"},
        ParseCase{"literals_everywhere",
                  "x = 0b1010 + 0o17 + 0xFF + 1_000 + 1.5e3 + .5 + 2. + 3im + 1.5 im + 10ns + 2.5us + 1ms + 1s + 5dt "
                  "+ \"0101\" + true + false + $3;"},
        ParseCase{"calibration_statements",
                  "defcalgrammar \"openpulse\"; cal { extern port d0; } defcal x $0 { play(d0, gaussian); } "
                  "defcal rz(angle[20] theta) $0 { } defcal measure $0 -> bit { } defcal rx(pi) q { { } }"},
        ParseCase{"pragma_and_annotations",
                  "pragma qiskit something\n#pragma other\n@reversible\n@bind $0\ngate g q { }\n"},
        ParseCase{"scopes_nested", "{ qubit q; { h q; } }"},
        ParseCase{"trailing_comma_index", "h q[0, 1,];"},
        ParseCase{"unicode_names", "float θ = π / 2; qubit ψ; rx(θ) ψ;"},
        ParseCase{"comments", "// line\nqubit q; /* block */ h /* inside */ q;"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// These cases assert only that some error is reported, not its position, message or count.
class RejectsInvalid : public testing::TestWithParam<ParseCase> {};

TEST_P(RejectsInvalid, WithSyntaxError) { EXPECT_FALSE(parse(GetParam().source).errors.empty()); }

INSTANTIATE_TEST_SUITE_P(
    Qasm3, RejectsInvalid,
    testing::Values(
        ParseCase{"missing_semicolon", "qubit q"},
        ParseCase{"version_not_first", "qubit q; OPENQASM 3.0;"},
        ParseCase{"version_without_number", "OPENQASM;"},
        ParseCase{"declaration_without_name", "float;"},
        ParseCase{"uint_without_name", "uint[8];"},
        ParseCase{"qreg_without_name", "qreg[4];"},
        ParseCase{"two_designators", "int[8, 8] x;"},
        ParseCase{"bool_with_designator", "bool[4] b;"},
        ParseCase{"complex_with_width", "complex[32] z;"},
        ParseCase{"complex_of_qreg", "complex[qreg] z;"},
        ParseCase{"keyword_as_name", "int[8] def;"},
        ParseCase{"number_as_name", "int[8] 0;"},
        ParseCase{"empty_initializer", "int[8] x =;"},
        ParseCase{"chained_declaration", "float[32] a = int[32] b = 2;"},
        ParseCase{"c_style_array", "int x[8];"},
        ParseCase{"two_names", "int[8] a, b;"},
        ParseCase{"bad_literal_then_name", "3x;"},
        ParseCase{"two_dots", "x = 3.4.3;"},
        ParseCase{"double_exponent", "x = 3.4e3e3;"},
        ParseCase{"double_separator", "x = 3__4;"},
        ParseCase{"trailing_separator", "x = 3_4_;"},
        ParseCase{"bad_binary_digit", "x = 0b123;"},
        ParseCase{"bad_octal_prefix", "x = 0O17;"},
        ParseCase{"bad_hex_digit", "x = 0x12g;"},
        ParseCase{"parameters_twice", "U (1)(2) $0;"},
        ParseCase{"unknown_modifier", "notmodifier @ x $0;"},
        ParseCase{"pow_without_argument", "pow @ x $0;"},
        ParseCase{"pow_two_arguments", "pow(2, 3) @ x $0;"},
        ParseCase{"ctrl_two_arguments", "ctrl(2, 3) @ x $0, $1;"},
        ParseCase{"inv_with_argument", "inv(1) @ x $0;"},
        ParseCase{"gphase_as_modifier", "gphase(pi) @ ctrl @ x $0, $1;"},
        ParseCase{"gate_without_qubits", "gate g { }"},
        ParseCase{"gate_without_body", "gate g q;"},
        ParseCase{"def_without_body", "def f();"},
        ParseCase{"for_without_type", "for i in [0:2] { }"},
        ParseCase{"if_without_parentheses", "if c == 1 { }"},
        ParseCase{"else_without_if", "else { }"},
        ParseCase{"switch_bad_item", "switch (i) { x q; }"},
        ParseCase{"case_without_value", "switch (i) { case { } }"},
        ParseCase{"unclosed_scope", "gate g q { h q;"},
        ParseCase{"stray_brace", "}"},
        ParseCase{"unclosed_parenthesis", "x = (1 + 2;"},
        ParseCase{"binary_without_right", "x = 1 + ;"},
        ParseCase{"include_without_string", "include stdgates;"},
        ParseCase{"delay_without_duration", "delay q;"},
        ParseCase{"reset_without_operand", "reset;"},
        ParseCase{"measure_arrow_to_expression", "measure q -> 1;"},
        ParseCase{"empty_pragma", "pragma\nqubit q;"},
        ParseCase{"annotation_before_pragma", "@a\npragma x\n"},
        ParseCase{"plain_string_literal", "x = \"abc\";"},
        ParseCase{"empty_set", "for int i in {} { }"},
        ParseCase{"empty_index", "h q[];"},
        ParseCase{"array_type_without_dims", "array[int] a;"},
        ParseCase{"lone_hash", "# x;"},
        ParseCase{"stray_question_mark", "qubit q?;"},
        ParseCase{"unterminated_comment", "qubit q; /* "},
        ParseCase{"gate_call_operand_literal", "h 1;"},
        ParseCase{"cal_without_brace", "cal x;"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Expected shape is Unary(Binary(Power, a, Binary(Power, b, c))): negation applies to the whole
// power chain, and the chain nests to the right. If the shape differs, std::get throws
// bad_variant_access, which fails the test. The unary operator itself is not checked.
TEST(Qasm3Parser, BindsPowerTighterThanUnaryMinusAndRightToLeft) {
    const syntax::Program program = parse("x = -a ** b ** c;");
    ASSERT_TRUE(program.errors.empty()) << first_error(program);
    // at(0) throws instead of reading past the end if no statement was produced.
    const auto& assignment = std::get<syntax::Assignment>(program.statements.at(0).kind);
    const auto& negation = std::get<syntax::Unary>(assignment.value->kind);
    const auto& power = std::get<syntax::Binary>(negation.operand->kind);
    EXPECT_EQ(power.op, syntax::BinaryOp::Power);
    EXPECT_TRUE(std::holds_alternative<syntax::Identifier>(power.left->kind));
    EXPECT_EQ(std::get<syntax::Binary>(power.right->kind).op, syntax::BinaryOp::Power);
}

// Expected shape is Sub(Sub(a, b), Mul(c, d)): equal-precedence subtraction groups to the left,
// and the product becomes one right operand.
TEST(Qasm3Parser, BindsMultiplicationTighterThanAdditionAndLeftToRight) {
    const syntax::Program program = parse("x = a - b - c * d;");
    ASSERT_TRUE(program.errors.empty()) << first_error(program);
    const auto& sum = std::get<syntax::Binary>(std::get<syntax::Assignment>(program.statements.at(0).kind).value->kind);
    EXPECT_EQ(sum.op, syntax::BinaryOp::Sub);
    EXPECT_EQ(std::get<syntax::Binary>(sum.left->kind).op, syntax::BinaryOp::Sub);
    EXPECT_EQ(std::get<syntax::Binary>(sum.right->kind).op, syntax::BinaryOp::Mul);
}

// params is optional and present here because of the parentheses; duration comes from the
// bracketed designator, which must be read after the parameters and before the operands.
TEST(Qasm3Parser, ReadsDesignatorOfGateCallAfterParameters) {
    const syntax::Program program = parse("rz(0.5)[100ns] q[0];");
    ASSERT_TRUE(program.errors.empty()) << first_error(program);
    const auto& call = std::get<syntax::GateCall>(program.statements.at(0).kind);
    EXPECT_EQ(call.name.text, "rz");
    ASSERT_TRUE(call.params.has_value());
    EXPECT_EQ(call.params->size(), 1u);
    ASSERT_TRUE(call.duration.has_value());
    EXPECT_EQ(call.operands.size(), 1u);
}

TEST(Qasm3Parser, RecoversAfterAnErrorAndKeepsLaterStatements) {
    const syntax::Program program = parse("qubit q; h q q q; x q;");
    EXPECT_EQ(program.errors.size(), 1u);
    EXPECT_EQ(program.errors.front().position, (Position{1, 14}));
    ASSERT_EQ(program.statements.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<syntax::GateCall>(program.statements[2].kind));
}

// Each input nests 100000 levels deep. The test passes only if parse returns with an error, so a
// parser that recursed without a bound would overflow the stack here.
class RefusesDeepNesting : public testing::TestWithParam<ParseCase> {};

TEST_P(RefusesDeepNesting, AsSyntaxErrorWithoutCrashing) {
    const syntax::Program program = parse(GetParam().source);
    ASSERT_FALSE(program.errors.empty());
}

// Appends piece count times; a count of zero or less yields an empty string.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The index cases never close their brackets, so an error is certain for them anyway; what they
// show is that parse returns after the descent. The other cases are balanced and so fail only
// through depth.
INSTANTIATE_TEST_SUITE_P(
    Qasm3, RefusesDeepNesting,
    testing::Values(ParseCase{"parentheses", "x = " + repeated("(", 100000) + "1" + repeated(")", 100000) + ";"},
                    ParseCase{"unary_minus", "x = " + repeated("-", 100000) + "1;"},
                    ParseCase{"power_chain", "x = 2" + repeated(" ** 2", 100000) + ";"},
                    ParseCase{"scopes", repeated("{", 100000) + repeated("}", 100000)},
                    ParseCase{"else_if_chain", repeated("if (c) x q; else ", 100000) + "x q;"},
                    ParseCase{"index_with_typed_widths", "x = a" + repeated("[bit[", 100000) + "1" + ";"},
                    ParseCase{"index_sets", "x = a" + repeated("[{", 100000) + "1" + ";"},
                    ParseCase{"declaration_widths", repeated("bit[", 100000) + "1" + repeated("]", 100000) + " b;"},
                    ParseCase{"array_literal", "array[int, 1] a = " + repeated("{", 100000) + "1" +
                                                   repeated("}", 100000) + ";"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Flat chains are parsed in a loop and are not nesting: no bound applies.
TEST(Qasm3Parser, FlatChainsOfAnyLengthParse) {
    // Each piece is repeated 100000 times, so the input holds 100000 operators or subscripts at
    // one level, and none of them may be refused. The piece is streamed first so a failure shows
    // which chain broke.
    for (const std::string_view piece : {" + 1", " * 2", "[0]"}) {
        const syntax::Program program = parse("x = a" + repeated(piece, 100000) + ";");
        EXPECT_TRUE(program.errors.empty()) << piece << ": " << first_error(program);
    }
}

// A plain integer index takes a short path; nesting must still be refused
// exactly where the general expression rules refuse it.
TEST(Qasm3Parser, IntegerIndexIsRefusedAtTheDepthOfAnyIndex) {
    // Wraps a single gate call with the given index in blocks pairs of braces, so only the brace
    // depth changes between calls.
    const auto nested = [](int blocks, std::string_view index) {
        return parse(repeated("{", blocks) + "x q[" + std::string(index) + "];" + repeated("}", blocks));
    };
    // The limit lies between 90 and 100 enclosing blocks: 90 parses cleanly and 100 does not.
    EXPECT_TRUE(nested(90, "0").errors.empty());
    EXPECT_FALSE(nested(100, "0").errors.empty());
    // A plain "0" takes the short path, while "0:" is a range that goes through the general rules;
    // at every depth from 90 to 100 both must give the same outcome, and the same holds for the
    // two-item lists.
    for (int blocks = 90; blocks <= 100; ++blocks) {
        EXPECT_EQ(nested(blocks, "0").errors.empty(), nested(blocks, "0:").errors.empty()) << blocks;
        EXPECT_EQ(nested(blocks, "0, 1").errors.empty(), nested(blocks, "0:, 1").errors.empty()) << blocks;
    }
}

// The source has 40 parentheses, a flat chain of 51 additions and, as a separate statement, 40
// braces. Depth is counted per nesting, not over the length of the source or across sequential
// statements, so this input stays within the limit.
TEST(Qasm3Parser, AcceptsNestingWellWithinTheLimit) {
    const std::string source = "x = " + repeated("(", 40) + "1" + repeated(")", 40) + " + 1" + repeated(" + 1", 50) +
                               ";" + repeated("{", 40) + repeated("}", 40);
    const syntax::Program program = parse(source);
    EXPECT_TRUE(program.errors.empty()) << first_error(program);
}

}  // namespace
}  // namespace palvek::qasm3

/*
 * Tests the OpenQASM 3 front end from source text to Circuit: the version-line fix-up, the
 * lowering of programs to Operation lists, qubit labels, the exact display text of every failure,
 * the gate inlining depth, and the resource limits of lowering. Most checks are parameterised
 * tables whose cases carry a name, which becomes the gtest test name, plus a source and the
 * expected result. Small helpers build sources (a version prefix, long sums, gate chains, doubling
 * chains) and expected Operations. Two entry paths are used: parse_qasm3 with Qasm3Options, and
 * analyze followed by lower_program with LoweringLimits. analyse_and_lower is then required to
 * agree with the second path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palvek/qasm3_frontend.hpp"

namespace palvek {
namespace {

// Parameters are compared with exact double equality, so expressions such as pi/2 must lower to
// exactly these doubles.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Prepends a dotted version header so each case body stays short. Cases that need a bare "OPENQASM
// 3;" header spell it out.
std::string program(const std::string& body) { return "OPENQASM 3.0;\n" + body; }

// U(1+1+...+1, 0, 0) on one qubit: a flat chain whose tree is as tall as it has terms.
std::string u_of_flat_sum(int terms) {
    // For terms = 3 this gives "1+1+1". Integer sums are exact in double, so 100000 terms must
    // lower to a first parameter of exactly 100000.0.
    std::string sum = "1";
    for (int i = 1; i < terms; ++i) sum += "+1";
    return program("qubit q;\nU(" + sum + ", 0, 0) q;");
}

// Binds the standard gate names through the option rather than through an include line.
std::expected<Circuit, ParseError> parse_with_stdgates(const std::string& source) {
    return parse_qasm3(source, Qasm3Options{.bind_standard_gates = true});
}

// Arguments are taken in a different order from the Operation fields. The source tag is always
// "openqasm3", and name is the gate name as written, so a "u2" call keeps "u2" even when its kind
// is U.
Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params, std::string name) {
    return Operation{std::move(qubits), std::move(params), "openqasm3", std::move(name), kind};
}

std::vector<std::string> labels(const Circuit& circuit) {
    std::vector<std::string> out;
    for (std::uint64_t i = 0; i < circuit.num_qubits(); ++i) {
        const QubitEntry entry = circuit.qubit(i);
        EXPECT_EQ(entry.index, i);
        out.emplace_back(entry.label ? std::string(*entry.label) : "<none>");
    }
    return out;
}

// ---- version fix-up ------------------------------------------------------------

struct VersionCase {
    std::string name;
    std::string source;
    std::string fixed;
};

class VersionFixUp : public testing::TestWithParam<VersionCase> {};

// The fix-up works on the whole source text, so the lines after the header must come back
// unchanged.
TEST_P(VersionFixUp, RewritesBareDigitsOnly) { EXPECT_EQ(qasm3::fix_version(GetParam().source), GetParam().fixed); }

// Only bare digits directly after "OPENQASM " and before a semicolon gain ".0". Blanks around the
// number, including the Unicode ones, are dropped ("3 ;" becomes "3.0;"). A tab after the word, a
// dot, a missing semicolon, an inner blank or trailing letters leave the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionFixUp,
    testing::Values(VersionCase{"bare", "OPENQASM 3;", "OPENQASM 3.0;"},
                    VersionCase{"blanks_around", " OPENQASM 3 ;\nqubit q;", " OPENQASM 3.0;\nqubit q;"},
                    VersionCase{"unicode_blanks", "\u3000OPENQASM \u00a03\u2003;", "\u3000OPENQASM 3.0;"},
                    VersionCase{"several_digits", "OPENQASM 30;", "OPENQASM 30.0;"},
                    VersionCase{"dotted_kept", "OPENQASM 3.0;", "OPENQASM 3.0;"},
                    VersionCase{"minor_kept", "OPENQASM 3.1;", "OPENQASM 3.1;"},
                    VersionCase{"no_semicolon", "OPENQASM 3", "OPENQASM 3"},
                    VersionCase{"empty_version", "OPENQASM ;", "OPENQASM ;"},
                    VersionCase{"inner_blank", "OPENQASM 3 1;", "OPENQASM 3 1;"},
                    VersionCase{"other_text", "OPENQASM 3x;", "OPENQASM 3x;"},
                    VersionCase{"tab_after_word", "OPENQASM\t3;", "OPENQASM\t3;"},
                    VersionCase{"no_header", "qubit q;", "qubit q;"}),
    [](const testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

// ---- programs that lower --------------------------------------------------------

struct CircuitCase {
    std::string name;
    // Every case in this table is parsed with the standard gate names bound.
    std::string source;  // the standard gates are bound
    // Expected size of the qubit table, which may exceed the number of qubits any operation
    // touches.
    std::uint64_t num_qubits;
    std::vector<Operation> operations;
};

class Lowers : public testing::TestWithParam<CircuitCase> {};

TEST_P(Lowers, ToTheseOperations) {
    const CircuitCase& c = GetParam();
    const auto circuit = parse_with_stdgates(c.source);
    // ASSERT stops the test here, so the following lines never dereference a failed result.
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(circuit->num_qubits(), c.num_qubits);
    EXPECT_EQ(circuit->operations(), c.operations);
}

// Worked examples: "qubit q; qubit[3] r;" gives q index 0 and r indexes 1 to 3, so r[2] is 3. g(1,
// 0.5) q[1], q[0] binds x to 1 and y to 0, giving rz(0.5) on 0 and cx 1, 0, placed between h and
// s. q[-1] of a three-qubit register is 2. q[2, 0] and q[1][0] use only their first index.
// rz(1e400) lowers to infinity. p(e) uses Euler's number, not the declared variable 5. Calls
// inside if, for and def bodies are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lowers,
    testing::Values(
        CircuitCase{"empty", "OPENQASM 3.0;", 0, {}},
        CircuitCase{"bell", program("qubit[2] q;\nh q[0];\ncx q[0], q[1];"), 2,
                    {op(GateKind::H, {0}, {}, "h"), op(GateKind::CX, {0, 1}, {}, "cx")}},
        CircuitCase{"predefined_u", program("qubit[1] q;\nU(pi/2, 0, pi) q[0];"), 1,
                    {op(GateKind::U, {0}, {kHalfPi, 0.0, kPi}, "U")}},
        CircuitCase{"long_flat_sum", u_of_flat_sum(100000), 1, {op(GateKind::U, {0}, {100000.0, 0.0, 0.0}, "U")}},
        CircuitCase{"u2_gains_half_pi", program("qubit q;\nu2(0, pi) q;"), 1,
                    {op(GateKind::U, {0}, {kHalfPi, 0.0, kPi}, "u2")}},
        CircuitCase{"cu_four_params", program("qubit[2] q;\ncu(1, 2, 3, 4) q[0], q[1];"), 2,
                    {op(GateKind::CU, {0, 1}, {1.0, 2.0, 3.0, 4.0}, "cu")}},
        CircuitCase{"second_register_offset", program("qubit q;\nqubit[3] r;\nx r[2];"), 4,
                    {op(GateKind::X, {3}, {}, "x")}},
        CircuitCase{"calls_in_blocks_dropped",
                    program("qubit[2] q;\nbit c;\nif (c) { x q[0]; }\nfor int i in [0:1] { x q[1]; }\n"
                            "def f(qubit a) { x a; }\nc = measure q[0];\nreset q;\nbarrier q;\nz q[1];"),
                    2, {op(GateKind::Z, {1}, {}, "z")}},
        CircuitCase{"custom_gate_inlined_in_place",
                    program("gate g(a, b) x, y { rz(a - b) y; cx x, y; }\nqubit[2] q;\nh q[1];\ng(1, 0.5) q[1], q[0];"
                            "\ns q[0];"),
                    2,
                    {op(GateKind::H, {1}, {}, "h"), op(GateKind::RZ, {0}, {0.5}, "rz"),
                     op(GateKind::CX, {1, 0}, {}, "cx"), op(GateKind::S, {0}, {}, "s")}},
        CircuitCase{"builtin_name_wins_over_definition",
                    program("gate sxdg a { x a; }\ngate toffoli a, b, c { x a; }\nqubit[3] q;\nsxdg q[0];\n"
                            "toffoli q[0], q[1], q[2];"),
                    3, {op(GateKind::SXdg, {0}, {}, "sxdg"), op(GateKind::CCX, {0, 1, 2}, {}, "toffoli")}},
        CircuitCase{"cast_and_float_params", program("qubit q;\nrx(float[64](0.1)) q;\nry(-0.5) q;\nrz(1e400) q;"),
                    1,
                    {op(GateKind::RX, {0}, {0.1}, "rx"), op(GateKind::RY, {0}, {-0.5}, "ry"),
                     op(GateKind::RZ, {0}, {std::numeric_limits<double>::infinity()}, "rz")}},
        CircuitCase{"tau_euler_and_variable_e",
                    program("float e = 5;\nqubit q;\np(tau/4) q;\np(euler) q;\np(e) q;\np(-2*pi) q;"), 1,
                    {op(GateKind::P, {0}, {kHalfPi}, "p"), op(GateKind::P, {0}, {2.718281828459045}, "p"),
                     op(GateKind::P, {0}, {2.718281828459045}, "p"), op(GateKind::P, {0}, {-6.283185307179586}, "p")}},
        // A whole register stands for all its qubits; a single qubit repeats.
        CircuitCase{"broadcast_register", program("qubit[3] q;\nh q;"), 3,
                    {op(GateKind::H, {0}, {}, "h"), op(GateKind::H, {1}, {}, "h"), op(GateKind::H, {2}, {}, "h")}},
        CircuitCase{"broadcast_with_single", program("qubit ctl;\nqubit[2] tgt;\ncx ctl, tgt;"), 3,
                    {op(GateKind::CX, {0, 1}, {}, "cx"), op(GateKind::CX, {0, 2}, {}, "cx")}},
        CircuitCase{"broadcast_pairs", program("qubit[2] a;\nqubit[2] b;\ncx a, b;"), 4,
                    {op(GateKind::CX, {0, 2}, {}, "cx"), op(GateKind::CX, {1, 3}, {}, "cx")}},
        CircuitCase{"broadcast_length_one_register", program("qubit[1] a;\nqubit[2] b;\ncx a, b;"), 3,
                    {op(GateKind::CX, {0, 1}, {}, "cx"), op(GateKind::CX, {0, 2}, {}, "cx")}},
        CircuitCase{"broadcast_empty_registers", program("qubit[0] a;\nqubit[0] b;\ncx a, b;\nh a;"), 0, {}},
        CircuitCase{"broadcast_into_custom_gate", program("gate g a { x a; }\nqubit[2] q;\ng q;"), 2,
                    {op(GateKind::X, {0}, {}, "x"), op(GateKind::X, {1}, {}, "x")}},
        CircuitCase{"negative_index", program("qubit[3] q;\nx q[-1];\ny q[-3];"), 3,
                    {op(GateKind::X, {2}, {}, "x"), op(GateKind::Y, {0}, {}, "y")}},
        CircuitCase{"first_index_entry_only", program("qubit[3] q;\nx q[2, 0];\ny q[1][0];"), 3,
                    {op(GateKind::X, {2}, {}, "x"), op(GateKind::Y, {1}, {}, "y")}}),
    [](const testing::TestParamInfo<CircuitCase>& info) { return info.param.name; });

TEST(Labels, RegisterNameAndPosition) {
    // Labels take the form register[position] in declaration order. The empty register "none" adds
    // no label.
    const auto circuit = parse_qasm3(program("qubit q;\nqubit[3] r;\nqubit[0] none;\nqubit[1] s;"));
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(labels(*circuit), (std::vector<std::string>{"q[0]", "r[0]", "r[1]", "r[2]", "s[0]"}));
}

TEST(Labels, EveryOperationCarriesTheSourceTag) {
    // Uses the bare "OPENQASM 3;" header and still expects the program to parse.
    const auto circuit = parse_with_stdgates("OPENQASM 3;\nqubit[2] q;\nh q[0];\ncx q[0], q[1];");
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(labels(*circuit), (std::vector<std::string>{"q[0]", "q[1]"}));
    for (const Operation& operation : circuit->operations()) EXPECT_EQ(operation.source_tag, "openqasm3");
}

TEST(StandardGates, IncludeOnTheVersionLineBindsThem) {
    // The include on the same line as the version binds the standard gates without the option.
    const auto circuit = parse_qasm3("OPENQASM 3.0; include \"stdgates.inc\";\nqubit[2] q;\nh q[0];\ncx q[0], q[1];");
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(circuit->operations(),
              (std::vector<Operation>{op(GateKind::H, {0}, {}, "h"), op(GateKind::CX, {0, 1}, {}, "cx")}));
}

TEST(StandardGates, BoundTwiceStillOneSetOfNames) {
    // Binding by option and by include together still yields one operation rather than a
    // duplicate-definition error.
    const auto circuit = parse_with_stdgates("OPENQASM 3.0; include \"stdgates.inc\";\nqubit q;\nh q;");
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(circuit->operations().size(), 1u);
}

// ---- failures ---------------------------------------------------------------------

struct FailureCase {
    std::string name;
    std::string source;
    // Expected text of error().display(), matched in full.
    std::string display;
    // Most cases bind the standard gates. The "validation" case turns this off so its own gate
    // named rz passes analysis, and the error comes from validation instead.
    bool standard_gates = true;
};

class Fails : public testing::TestWithParam<FailureCase> {};

TEST_P(Fails, WithThisText) {
    const auto circuit = parse_qasm3(GetParam().source, {.bind_standard_gates = GetParam().standard_gates});
    ASSERT_FALSE(circuit);
    EXPECT_EQ(circuit.error().display(), GetParam().display);
}

// Error precedence shown here: a syntax error hides semantic ones. Operand errors come before
// parameter errors. A comparison reports its variable operand before the comparison itself. With
// several modifiers only the first is named. Out-of-range indices, including -3 on two qubits and
// values past 64 bits, display as "undeclared qubit register" without the "syntax error:" prefix.
// Two billion qubits exceed the default cap of 10000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fails,
    testing::Values(
        FailureCase{"syntax", program("qubit[2] q;\nh q[0] q;"),
                    "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"},
        FailureCase{"syntax_wins_over_semantics", program("undeclared q;\nh q[0]"),
                    "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"},
        FailureCase{"semantic_count", program("qubit q;\nfoo q;\nbar q;"),
                    "syntax error: 2 semantic error(s) in OpenQASM 3 source"},
        FailureCase{"old_style_register", program("qreg q[2];\nh q[0];"),
                    "syntax error: 1 semantic error(s) in OpenQASM 3 source"},
        FailureCase{"ctrl_changes_no_count", program("qubit[2] q;\nctrl @ x q[0], q[1];"),
                    "syntax error: 1 semantic error(s) in OpenQASM 3 source"},
        FailureCase{"unsupported_construct", program("qubit q;\nbox { h q; }"),
                    "syntax error: unsupported OpenQASM 3 construct: box block"},
        FailureCase{"hardware_qubit", program("h $0;"),
                    "syntax error: hardware qubit '$0' not supported in circuit translation"},
        FailureCase{"hardware_qubit_in_body", program("gate g a { h $0; }\nqubit q;\ng q;"),
                    "syntax error: hardware qubit '$0' in gate body"},
        FailureCase{"set_index", program("qubit[2] q;\nh q[{0, 1}];"),
                    "syntax error: set-expression qubit indexing is not supported"},
        FailureCase{"arithmetic_index", program("qubit[2] q;\nh q[1+1];"),
                    "syntax error: non-integer qubit index: BinaryExpr { op: ArithOp(Add), left: Literal(Int { value: "
                    "1, sign: true }), right: Literal(Int { value: 1, sign: true }) }"},
        FailureCase{"index_past_register", program("qubit[2] a;\nqubit[2] b;\nh a[3];"),
                    "undeclared qubit register: a[3]"},
        FailureCase{"negative_index_past_register", program("qubit[2] a;\nh a[-3];"),
                    "undeclared qubit register: a[-3]"},
        FailureCase{"huge_index", program("qubit[2] a;\nh a[18446744073709551617];"),
                    "undeclared qubit register: a[18446744073709551617]"},
        FailureCase{"size_mismatch", program("qubit[2] a;\nqubit[3] b;\ncx a, b;"),
                    "syntax error: register size mismatch in gate 'cx'"},
        FailureCase{"size_mismatch_empty_and_single", program("qubit[0] a;\nqubit b;\ncx a, b;"),
                    "syntax error: register size mismatch in gate 'cx'"},
        FailureCase{"operand_error_before_param_error", program("qubit[2] q;\nrx(1 == 1) q[4];"),
                    "undeclared qubit register: q[4]"},
        FailureCase{"comparison_param", program("qubit q;\nrx(1 == 1) q;"),
                    "invalid parameter expression: unsupported binary op in parameter: CmpOp(Eq)"},
        FailureCase{"operands_of_comparison_first", program("float v = 1;\nqubit q;\nrx(v == 1) q;"),
                    "invalid parameter expression: v"},
        FailureCase{"pi_letter", program("qubit q;\nrx(π) q;"), "invalid parameter expression: π"},
        FailureCase{"classical_variable", program("float v = 1;\nqubit q;\nrx(v) q;"),
                    "invalid parameter expression: v"},
        FailureCase{"bool_param", program("qubit q;\nrx(true) q;"),
                    "invalid parameter expression: unsupported param expression: Literal(Bool(true))"},
        FailureCase{"validation", program("gate rz(a, b) q { }\nqubit q;\nrz(1, 2) q;"),
                    "syntax error: WrongParamCount { operation_index: 0, expected: 1, found: 2 }", false},
        FailureCase{"wrong_qubit_count_of_builtin", program("gate ccnot a { }\nqubit q;\nccnot q;"),
                    "syntax error: WrongQubitCount { operation_index: 0, expected: 3, found: 1 }"},
        // Modified gates are refused rather than applied as the plain gate.
        FailureCase{"inv", program("qubit q;\ninv @ s q;"), "syntax error: gate modifiers are not supported: inv"},
        FailureCase{"pow", program("qubit q;\npow(2) @ s q;"), "syntax error: gate modifiers are not supported: pow"},
        FailureCase{"ctrl", program("qubit q;\nctrl @ U(0, 0, 0) q;"),
                    "syntax error: gate modifiers are not supported: ctrl"},
        FailureCase{"negctrl", program("qubit q;\nnegctrl @ U(0, 0, 0) q;"),
                    "syntax error: gate modifiers are not supported: negctrl"},
        FailureCase{"first_modifier_named", program("qubit q;\npow(2) @ inv @ s q;"),
                    "syntax error: gate modifiers are not supported: pow"},
        FailureCase{"modifier_in_body", program("gate g a { inv @ s a; }\nqubit q;\ng q;"),
                    "syntax error: gate modifiers are not supported: inv"},
        FailureCase{"huge_register", program("qubit[2000000000] q;"),
                    "syntax error: qubit declarations exceed 10000000 qubits"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(Failures, StandardGatesUnboundWithoutTheOption) {
    // Without the option, h and cx are both undeclared names, which gives exactly two semantic
    // errors.
    const auto circuit = parse_qasm3(program("qubit[2] q;\nh q[0];\ncx q[0], q[1];"));
    ASSERT_FALSE(circuit);
    EXPECT_EQ(circuit.error().display(), "syntax error: 2 semantic error(s) in OpenQASM 3 source");
}

// ---- inline depth -----------------------------------------------------------------

// g1 calls g2 and so on; the last calls U.
std::string gate_chain(int length) {
    // gate_chain(3) defines g3 (calling U), then g2 (calling g3), then g1 (calling g2). Each
    // callee is defined before its caller, and "g1 q;" starts the chain.
    std::string source = "OPENQASM 3.0;\n";
    for (int i = length; i >= 1; --i) {
        const std::string callee = i == length ? "U(0, 0, 0)" : std::string("g").append(std::to_string(i + 1));
        source += "gate g" + std::to_string(i) + " a { " + callee + " a; }\n";
    }
    return source + "qubit q;\ng1 q;";
}

TEST(InlineDepth, ThirtyTwoLevelsInline) {
    // g1 through g32 plus the final U flatten to a single U operation on qubit 0.
    const auto circuit = parse_qasm3(gate_chain(32));
    ASSERT_TRUE(circuit) << circuit.error().display();
    EXPECT_EQ(circuit->operations(), (std::vector<Operation>{op(GateKind::U, {0}, {0, 0, 0}, "U")}));
}

TEST(InlineDepth, ThirtyThreeFailAtTheBuiltinCall) {
    // One more level puts the innermost builtin U past the depth of 32, and the error names that
    // call.
    const auto circuit = parse_qasm3(gate_chain(33));
    ASSERT_FALSE(circuit);
    EXPECT_EQ(circuit.error().display(), "syntax error: gate inline depth limit (32) exceeded at 'U'");
}

// ---- limits -----------------------------------------------------------------------

std::expected<Circuit, ParseError> lower(const std::string& source, const qasm3::LoweringLimits& limits) {
    // Fields of LoweringLimits left out of a designated initializer keep their defaults, so each
    // test tightens only the limit it names.
    return qasm3::lower_program(qasm3::analyze(source), limits);
}

// Each gate calls the previous one twice, so the work doubles per level.
std::string doubling_chain(int levels, const std::string& base_body) {
    // doubling_chain(3, body) defines d0 to d3 and calls d3 once. That expands d3 once, d2 twice,
    // d1 four times and d0 eight times: 15 expansions and eight copies of the base body.
    std::string source = "OPENQASM 3.0;\ngate d0 a { " + base_body + " }\n";
    for (int i = 1; i <= levels; ++i) {
        const std::string prev = std::string("d").append(std::to_string(i - 1));
        source += "gate d" + std::to_string(i) + " a { " + prev + " a; " + prev + " a; }\n";
    }
    return source + "qubit q;\nd" + std::to_string(levels) + " q;";
}

TEST(Limits, OperationsAreCountedAcrossInlining) {
    const std::string source = doubling_chain(3, "U(0, 0, 0) a;");
    // Eight copies of U give exactly 8 operations, so a limit of 8 passes and a limit of 7 fails.
    EXPECT_TRUE(lower(source, {.max_operations = 8}));
    const auto refused = lower(source, {.max_operations = 7});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "syntax error: gate inlining exceeds 7 operations");
}

TEST(Limits, EmptyGatesAreCountedAsExpansions) {
    // With an empty base body no operations arise, but 32 doubling levels imply far more than 1000
    // expansions, so only the expansion count can stop the lowering.
    const auto refused = lower(doubling_chain(32, ""), {.max_expansions = 1000});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "syntax error: gate inlining exceeds 1000 gate expansions");
}

TEST(Limits, BroadcastCountsOperations) {
    // A register call over five qubits becomes five operations, one past the limit of 4.
    const auto refused = lower(program("qubit[5] q;\nU(0, 0, 0) q;"), {.max_operations = 4});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "syntax error: gate inlining exceeds 4 operations");
}

// Work that expansions repeat without adding operations is counted in
// binding steps: each of these bodies, expanded eight times, passes the
// bound of 500 only through the work named, while a plain call stays far
// below it.
struct WorkCase {
    std::string name;
    std::string base_body;
};

// Lets gtest print a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const WorkCase& c) { return os << c.name; }

std::string repeated_text(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

class BindingSteps : public testing::TestWithParam<WorkCase> {};

TEST_P(BindingSteps, BoundTheWorkOfEveryExpansion) {
    // Each base body is expanded eight times and must pass the 500 steps on its own work alone.
    const auto refused = lower(doubling_chain(3, GetParam().base_body), {.max_binding_steps = 500});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "syntax error: gate inlining exceeds 500 binding steps");
    // The same source lowers under the default limits, so the refusal above comes only from the
    // tightened step bound.
    EXPECT_TRUE(lower(doubling_chain(3, GetParam().base_body), {}));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BindingSteps,
    testing::Values(WorkCase{"long_parameter", "U(1" + repeated_text("+1", 99) + ", 0, 0) a;"},
                    WorkCase{"casts", "U(" + repeated_text("float(", 60) + "1" + repeated_text(")", 60) + ", 0, 0) a;"},
                    WorkCase{"long_float_literal", "U(1e300, 0, 0) a;"},
                    WorkCase{"statements_that_are_not_calls", repeated_text("barrier a; ", 100)}),
    [](const testing::TestParamInfo<WorkCase>& info) { return info.param.name; });

TEST(Limits, PlainCallsStayWithinFewBindingSteps) {
    // Eight plain U(1, 0, 0) expansions must stay under 150 steps, well below the 500 used above.
    EXPECT_TRUE(lower(doubling_chain(3, "U(1, 0, 0) a;"), {.max_binding_steps = 150}));
}

TEST(Limits, QubitTableIsRefusedBeforeAllocation) {
    // Six plus five gives 11 qubits, so a limit of 11 passes and 10 is refused, before any table
    // is allocated.
    const std::string source = program("qubit[6] q;\nqubit[5] r;");
    EXPECT_TRUE(lower(source, {.max_qubits = 11}));
    EXPECT_EQ(lower(source, {.max_qubits = 10}).error().display(),
              "syntax error: qubit declarations exceed 10 qubits");
    // "q[0]" to "q[5]" and "r[0]" to "r[4]": eleven labels of four bytes.
    EXPECT_TRUE(lower(source, {.max_label_bytes = 44}));
    EXPECT_EQ(lower(source, {.max_label_bytes = 43}).error().display(),
              "syntax error: qubit labels exceed 43 bytes");
}

TEST(Limits, LabelBytesCountEveryDecimalWidth) {
    // 10 labels of 4 bytes, 90 of 5 and 1 of 6.
    const std::string source = program("qubit[101] q;");
    // 10 × 4 + 90 × 5 + 1 × 6 = 496 bytes for q[0] to q[100], so 496 passes and 495 fails.
    EXPECT_TRUE(lower(source, {.max_label_bytes = 496}));
    EXPECT_FALSE(lower(source, {.max_label_bytes = 495}));
}

// ---- statement by statement ------------------------------------------------------

struct StreamCase {
    std::string name;
    std::string body;
    qasm3::LoweringLimits limits;
    // When non-empty, the streamed and the whole-program lowering must both fail with this text.
    std::string error;  // empty when the program lowers
};

std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

class LoweredAsAnalysed : public testing::TestWithParam<StreamCase> {};

// Each statement is lowered as soon as it is analysed, and a call past the
// operation limit ends the lowering there; the result, and which error wins,
// must still be those of lowering the whole analysed program.
TEST_P(LoweredAsAnalysed, GivesWhatLoweringTheWholeProgramGives) {
    const StreamCase& c = GetParam();
    const std::string source = program(c.body);
    const auto whole = lower(source, c.limits);
    // Uses the default options, so the standard gate names are not bound and U is the only builtin
    // called.
    const auto streamed = qasm3::analyse_and_lower(source, {}, c.limits);
    // Both paths must agree on success or failure before their contents are compared.
    ASSERT_EQ(streamed.has_value(), whole.has_value());
    if (!c.error.empty()) {
        ASSERT_FALSE(streamed);
        EXPECT_EQ(streamed.error().display(), c.error);
        EXPECT_EQ(whole.error().display(), c.error);
        return;
    }
    ASSERT_TRUE(streamed) << streamed.error().display();
    EXPECT_EQ(streamed->operations(), whole->operations());
    EXPECT_EQ(labels(*streamed), labels(*whole));
}

// Defining rz with two parameters lets "rz(1, 2)" pass analysis, so its error comes from
// validation at the index it would occupy.
const std::string kDeclaration = "qubit[1] q;\ngate rz(a, b) x { }\n";
// Three calls give operations 0 to 2, one past a limit of 2.
const std::string kThreeCalls = kDeclaration + "U(0, 0, 0) q[0];\nU(0, 0, 0) q[0];\nU(0, 0, 0) q[0];\n";
const std::string kPastTheLimit = "syntax error: gate inlining exceeds 2 operations";

// A syntax, semantic, unsupported or qubit-table error anywhere in the source wins over an
// operation limit reached earlier. A call error before the limit wins. Call and validation errors
// after the limit lose to it. The last case checks that b, declared after the first call, still
// receives index 2, and that gate bodies bind their arguments in order.
INSTANTIATE_TEST_SUITE_P(
    Qasm3, LoweredAsAnalysed,
    testing::Values(
        StreamCase{"within_the_limit", kThreeCalls, {.max_operations = 3}, ""},
        StreamCase{"past_the_limit", kThreeCalls, {.max_operations = 2}, kPastTheLimit},
        StreamCase{"validation_error", kThreeCalls + "rz(1, 2) q[0];\n", {},
                   "syntax error: WrongParamCount { operation_index: 3, expected: 1, found: 2 }"},
        StreamCase{"later_syntax_error_wins", kThreeCalls + "U(0, 0 q;\n", {.max_operations = 2},
                   "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"},
        StreamCase{"later_semantic_errors_win", kThreeCalls + "nothing q;\nqubit q;\n", {.max_operations = 2},
                   "syntax error: 2 semantic error(s) in OpenQASM 3 source"},
        StreamCase{"later_unsupported_construct_wins", kThreeCalls + "box { U(0, 0, 0) q[0]; }\n",
                   {.max_operations = 2}, "syntax error: unsupported OpenQASM 3 construct: box block"},
        StreamCase{"later_qubit_table_limit_wins", kThreeCalls + "qubit[4] r;\n",
                   {.max_operations = 2, .max_qubits = 4}, "syntax error: qubit declarations exceed 4 qubits"},
        StreamCase{"earlier_call_error_wins", kDeclaration + "U(0, 0, 0) q[3];\n" + kThreeCalls.substr(kDeclaration.size()),
                   {.max_operations = 2}, "undeclared qubit register: q[3]"},
        StreamCase{"later_call_error_loses", kThreeCalls + "U(0, 0, 0) q[3];\n", {.max_operations = 2},
                   kPastTheLimit},
        StreamCase{"later_validation_error_loses", kThreeCalls + "rz(1, 2) q[0];\n", {.max_operations = 2},
                   kPastTheLimit},
        StreamCase{"registers_and_gates_in_order",
                   "qubit[2] a;\ngate g(t) x, y { U(t, 0, 0) x; U(0, t, 0) y; }\ng(1) a[0], a[1];\nqubit b;\n"
                   "g(2) a[1], b;\nU(0, 0, 0) a;\n",
                   {}, ""}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace
}  // namespace palvek

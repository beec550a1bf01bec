/*
 * Tests parse_qasm2, which reads OpenQASM 2 text and lowers it to a Circuit of Operations with
 * flat qubit indices and evaluated double parameters, or fails with a ParseError whose display
 * text is compared. parse prefixes the version header, and op builds an expected Operation, so
 * table rows stay short. Table-driven suites pin error messages and exact lowerings. Standalone
 * tests cover the gate inline depth limit, the InlineLimits budgets on operations, expansions and
 * binding steps, bit-identical reading of plain and parenthesised numbers, and huge registers.
 */
#include <gtest/gtest.h>

#include <bit>

#include "palvek/qasm2/lowering.hpp"

namespace palvek {
namespace {

// The header and a newline are prepended, so cases hold only statements; "." is passed as the
// second argument.
std::expected<Circuit, ParseError> parse(const std::string& body) { return parse_qasm2("OPENQASM 2.0;\n" + body, "."); }

// Fields go in the order Operation's aggregate takes: qubits, params, the fixed tag "openqasm2",
// the gate name as written, then the kind. The tag must match for equality.
Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params, std::string name) {
    return Operation{std::move(qubits), std::move(params), "openqasm2", std::move(name), kind};
}

struct ErrorCase {
    const char* body;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.body << '"'; }

class FrontEndErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Only display() is compared, so the exact wording and the values embedded in each message are
// what is tested.
TEST_P(FrontEndErrorTest, ReportsDisplayText) {
    const auto circuit = parse(GetParam().body);
    ASSERT_FALSE(circuit.has_value());
    EXPECT_EQ(circuit.error().display(), GetParam().message);
}

// Broadcasting needs equal register sizes, even when one is empty. An index past a register
// reports name and index, while an undeclared name reports only the name. In a gate body, a name
// that is not a formal is an undeclared register even if a global one exists. Opaque gates and
// user gates in another case are unknown. Builtin count errors print their debug form, and cu3
// takes 3 or 4 parameters. Reader errors pass through as "syntax error:" plus the ReaderError
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontEndErrorTest,
    ::testing::Values(
        ErrorCase{"qreg q[2]; qreg r[3]; cx q, r;", "syntax error: register size mismatch in gate 'cx'"},
        ErrorCase{"qreg q[0]; qreg r[1]; cx q, r;", "syntax error: register size mismatch in gate 'cx'"},
        ErrorCase{"qreg q[2]; h q[2];", "undeclared qubit register: q[2]"},
        ErrorCase{"qreg q[2]; h r[0];", "undeclared qubit register: r"},
        ErrorCase{"qreg q[2]; h r;", "undeclared qubit register: r"},
        ErrorCase{"qreg q[1]; gate g a { g a; } g q[0];", "syntax error: gate inline depth limit (32) exceeded at 'g'"},
        ErrorCase{"qreg q[2]; gate g(t) a { rx(t) a; } g q[0];", "syntax error: gate 'g' expects 1 params, got 0"},
        ErrorCase{"qreg q[2]; gate g(t) a { rx(t) a; } g(0.5) q[0], q[1];",
                  "syntax error: gate 'g' expects 1 qubits, got 2"},
        ErrorCase{"qreg q[2]; gate g(t) a { rx(t) a; } g q[0], q[1];", "syntax error: gate 'g' expects 1 qubits, got 2"},
        ErrorCase{"qreg q[1]; qreg b[1]; gate g a { h b; } g q[0];", "undeclared qubit register: b"},
        ErrorCase{"qreg q[1]; opaque foo a; foo q[0];", "unknown gate: foo"},
        ErrorCase{"qreg q[1]; gate foo a { x a; } Foo q[0];", "unknown gate: Foo"},
        ErrorCase{"qreg q[1]; rxx q[0];", "unknown gate: rxx"},
        ErrorCase{"qreg q[2]; cx q[0];", "syntax error: WrongQubitCount { operation_index: 0, expected: 2, found: 1 }"},
        ErrorCase{"qreg q[1]; rx q[0];", "syntax error: WrongParamCount { operation_index: 0, expected: 1, found: 0 }"},
        ErrorCase{"qreg q[2]; cu3(1,2) q[0], q[1];",
                  "syntax error: WrongParamCount { operation_index: 0, expected: 4, found: 2 }"},
        ErrorCase{"qreg q[2]; cu3(1,2,3,4,5) q[0], q[1];",
                  "syntax error: WrongParamCount { operation_index: 0, expected: 4, found: 5 }"},
        ErrorCase{"qreg q[1]; rx(theta) q[0];", "invalid parameter expression:  theta "},
        ErrorCase{"qreg q[1]; rx(1 2) q[0];", "invalid parameter expression:  1  2 "},
        ErrorCase{"qreg q[1]; rx(sin(0)) q[0];", "invalid parameter expression:  sin  (  0  ) "},
        ErrorCase{"qreg q[1]; rx(2pi) q[0];", "invalid parameter expression:  2  pi "},
        ErrorCase{"qreg q[1]; rx(2 pi) q[0];", "invalid parameter expression:  2  pi "},
        ErrorCase{"qreg q[1]; rx(exp(1)) q[0];", "invalid parameter expression:  ^  (  1  ) "},
        ErrorCase{"qreg q[1]; gate g(pi2) a { rx(pi2) a; } g(1) q[0];", "invalid parameter expression:  pi2 "},
        ErrorCase{"rx(theta) r[0];", "invalid parameter expression:  theta "},
        ErrorCase{"qreg q[1]; gate g a { rx(theta) r; } g q[0];", "undeclared qubit register: r"},
        ErrorCase{"qreg q[1]; gate g(t) a { rx(t) a; } g(u) q[0];", "invalid parameter expression:  u "},
        // an inner gate sees only its own bindings
        ErrorCase{"qreg q[1]; gate inner a { rx(t) a; } gate g(t) a { inner a; } g(1) q[0];",
                  "invalid parameter expression:  t "},
        ErrorCase{"rx(2^3) q[0];", "syntax error: SourceError"}, ErrorCase{"rx(.5) q[0];", "syntax error: SourceError"},
        ErrorCase{"barrier q[0], q[1];", "syntax error: MissingSemicolon"},
        ErrorCase{"h;", "syntax error: MissingIdentifier"}, ErrorCase{"qreg q;", "syntax error: SourceError"},
        ErrorCase{"qreg q[-1];", "syntax error: MissingInt"},
        ErrorCase{"h q[0] q[1];", "syntax error: MissingSemicolon"},
        // a conditional's statement is never applied nor collected
        ErrorCase{"qreg q[1]; creg c[1]; if (c == 1) gate g a { x a; } g q[0];", "unknown gate: g"},
        ErrorCase{"creg c[1]; if (c == 1) qreg r[1]; h r[0];", "undeclared qubit register: r"},
        // the first failure in statement order wins over a later one and over validation
        ErrorCase{"qreg q[2]; cx q[0]; h r;", "undeclared qubit register: r"},
        ErrorCase{"qreg q[2]; foo q; h r;", "unknown gate: foo"},
        // applications are lowered while the text is read; a declaration
        // further down makes them be lowered again with the complete tables
        ErrorCase{"h r[0]; qreg r[1]; h s[0];", "undeclared qubit register: s"},
        ErrorCase{"qreg q[1]; g q[0]; gate g a { foo a; }", "unknown gate: foo"},
        ErrorCase{"qreg q[1]; rx(1/0) q[0]; rx(1/0) q[0];", "invalid parameter expression:  1  /  0 "},
        ErrorCase{"qreg q[1]; rx(-pi/0) q[0];", "invalid parameter expression:  -  pi  /  0 "},
        // a reader error anywhere wins over a lowering failure before it
        ErrorCase{"qreg q[1]; h r[0]; barrier q[0], q[1];", "syntax error: MissingSemicolon"},
        ErrorCase{"qreg q[1]; h r[0]; qreg r[1]; h q[0] q[1];", "syntax error: MissingSemicolon"}));

// A header alone gives zero qubits and no operations, while empty text fails with the reader's
// SourceError passed through.
TEST(FrontEndTest, HeaderOnlyGivesEmptyCircuit) {
    const auto circuit = parse_qasm2("OPENQASM 2.0;", ".");
    ASSERT_TRUE(circuit.has_value());
    EXPECT_EQ(circuit->num_qubits(), 0u);
    EXPECT_TRUE(circuit->operations().empty());
    EXPECT_EQ(parse_qasm2("", ".").error().display(), "syntax error: SourceError");
}

// A body after the header, the expected total qubit count and the exact operation list in order.
struct CircuitCase {
    const char* body;
    std::uint64_t num_qubits;
    std::vector<Operation> operations;
};

void PrintTo(const CircuitCase& c, std::ostream* os) { *os << '"' << c.body << '"'; }

class FrontEndCircuitTest : public ::testing::TestWithParam<CircuitCase> {};

// Whole operations are compared, so indices, parameter values, the written name and the kind must
// all match.
TEST_P(FrontEndCircuitTest, Lowers) {
    const auto circuit = parse(GetParam().body);
    ASSERT_TRUE(circuit.has_value()) << circuit.error().display();
    EXPECT_EQ(circuit->num_qubits(), GetParam().num_qubits);
    EXPECT_EQ(circuit->operations(), GetParam().operations);
}

using K = GateKind;

// Registers are laid out in declaration order: with q[2] and r[2], r[0] is qubit 2. Declaring q[2]
// then q[3] gives 5 qubits with q[0] at 2. A builtin name is matched case-insensitively, keeps its
// written name, and wins over a user gate of that name. if, measure, reset and barrier yield no
// operations. u2(a, b) becomes U(pi/2, a, b), and cu3 fills a fourth parameter of 0. A repeated
// formal takes the last actual: g(a, a) with (1, 2) binds a to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontEndCircuitTest,
    ::testing::Values(
        CircuitCase{"qreg q[3]; h q;", 3, {op(K::H, {0}, {}, "h"), op(K::H, {1}, {}, "h"), op(K::H, {2}, {}, "h")}},
        CircuitCase{"qreg q[2]; qreg r[2]; cx q, r;", 4, {op(K::CX, {0, 2}, {}, "cx"), op(K::CX, {1, 3}, {}, "cx")}},
        CircuitCase{"qreg q[2]; qreg r[2]; cx q[0], r;", 4, {op(K::CX, {0, 2}, {}, "cx"), op(K::CX, {0, 3}, {}, "cx")}},
        CircuitCase{"qreg q[0]; h q;", 0, {}},
        CircuitCase{"qreg q[2]; qreg q[3]; h q[0];", 5, {op(K::H, {2}, {}, "h")}},
        CircuitCase{"h q[0]; qreg q[1];", 1, {op(K::H, {0}, {}, "h")}},
        CircuitCase{"qreg q[1]; H q[0];", 1, {op(K::H, {0}, {}, "H")}},
        CircuitCase{"qreg q[1]; gate h a { x a; } h q[0];", 1, {op(K::H, {0}, {}, "h")}},
        CircuitCase{"qreg q[2]; gate g(t) a { rx(t) a; } g(0.5) q;", 2,
                    {op(K::RX, {0}, {0.5}, "rx"), op(K::RX, {1}, {0.5}, "rx")}},
        CircuitCase{"qreg q[1]; gate g a { h a[7]; } g q[0];", 1, {op(K::H, {0}, {}, "h")}},
        CircuitCase{"qreg q[1]; creg c[1]; if (c == 1) x q[0]; measure q[0] -> d[0]; reset q; barrier q;", 1, {}},
        CircuitCase{"qreg q[2]; cx q[0], q[0];", 2, {op(K::CX, {0, 0}, {}, "cx")}},
        CircuitCase{"qreg q[1]; rx(3.141592653589793) q[0];", 1, {op(K::RX, {0}, {3.141592653589793}, "rx")}},
        CircuitCase{"qreg q[1]; rx(0.1) q[0];", 1, {op(K::RX, {0}, {0.1}, "rx")}},
        CircuitCase{"qreg q[1]; rx(pi) q[0];", 1, {op(K::RX, {0}, {3.141592653589793}, "rx")}},
        CircuitCase{"qreg q[1]; rx(1e-3) q[0];", 1, {op(K::RX, {0}, {0.001}, "rx")}},
        CircuitCase{"qreg q[1]; rx(-pi/2) q[0];", 1, {op(K::RX, {0}, {-1.5707963267948966}, "rx")}},
        CircuitCase{"qreg q[2]; cu3(1,2,3) q[0], q[1];", 2, {op(K::CU, {0, 1}, {1, 2, 3, 0}, "cu3")}},
        CircuitCase{"qreg q[2]; cu3(1,2,3,4) q[0], q[1];", 2, {op(K::CU, {0, 1}, {1, 2, 3, 4}, "cu3")}},
        CircuitCase{"qreg q[1]; u2(0.1, 0.2) q[0];", 1, {op(K::U, {0}, {1.5707963267948966, 0.1, 0.2}, "u2")}},
        CircuitCase{"qreg q[1]; gate g(theta, t) a { rx(theta*t) a; } g(0.5, 2) q[0];", 1,
                    {op(K::RX, {0}, {1.0}, "rx")}},
        CircuitCase{"qreg q[1]; gate g(a, a) b { rx(a) b; } g(1, 2) q[0];", 1, {op(K::RX, {0}, {2.0}, "rx")}},
        CircuitCase{"qreg q[2]; gate g a, a { h a; } g q[0], q[1];", 2, {op(K::H, {1}, {}, "h")}},
        CircuitCase{"qreg q[1]; gate e a { } gate g a { e a; x a; e a; } g q;", 1, {op(K::X, {0}, {}, "x")}},
        CircuitCase{"qreg q[1]; gate g(t) a { rx(t/2) a; } gate f(t) a { g(t*2) a; } f(0.1) q[0];", 1,
                    {op(K::RX, {0}, {0.1}, "rx")}},
        // declarations after the first application: the later ones hold for
        // every application, earlier ones included
        CircuitCase{"qreg q[2]; h q[1]; qreg q[3];", 5, {op(K::H, {3}, {}, "h")}},
        CircuitCase{"qreg q[1]; g q[0]; gate g a { x a; }", 1, {op(K::X, {0}, {}, "x")}},
        CircuitCase{"qreg q[1]; gate g a { x a; } g q[0]; gate g a { y a; }", 1, {op(K::Y, {0}, {}, "y")}},
        CircuitCase{"qreg q[1]; h r[0]; qreg r[1];", 2, {op(K::H, {1}, {}, "h")}},
        // numbers read from their tokens, and repeated texts, give what the
        // evaluator gives
        CircuitCase{"qreg q[1]; u3(-2.5, 007, -3) q[0];", 1, {op(K::U, {0}, {-2.5, 7, -3}, "u3")}},
        CircuitCase{"qreg q[1]; rx(-pi) q[0]; rx(pi/4) q[0]; rx(pi/4) q[0];", 1,
                    {op(K::RX, {0}, {-3.141592653589793}, "rx"), op(K::RX, {0}, {0.7853981633974483}, "rx"),
                     op(K::RX, {0}, {0.7853981633974483}, "rx")}}));

// A chain of `depth` custom gates, each applying the next, the last applying h.
std::string gate_chain(int depth) {
    // Definitions are emitted deepest first, so each gate is declared before the gate that applies
    // it. For depth 3 the text defines g3 applying h, then g2 applying g3, then g1 applying g2,
    // then calls g1.
    std::string body = "qreg q[1]; gate g" + std::to_string(depth) + " a { h a; }";
    for (int i = depth - 1; i >= 1; --i) {
        body += " gate g" + std::to_string(i) + " a { g" + std::to_string(i + 1) + " a; }";
    }
    return body + " g1 q[0];";
}

// A chain of 32 user gates lowers. With 33, the limit trips when the innermost body's h is
// reached, and the message names that gate.
TEST(FrontEndTest, InlineDepthLimitIsThirtyTwo) {
    EXPECT_TRUE(parse(gate_chain(32)).has_value());
    EXPECT_EQ(parse(gate_chain(33)).error().display(), "syntax error: gate inline depth limit (32) exceeded at 'h'");
}

TEST(FrontEndTest, DoublingChainIsRefusedAsItGrows) {
    // Each gate applies the previous one twice: 2^31 operations if inlined.
    std::string body = "qreg q[1]; gate g0 a { x a; }";
    for (int i = 1; i <= 31; ++i) {
        body += " gate g" + std::to_string(i) + " a { g" + std::to_string(i - 1) + " a; g" + std::to_string(i - 1) +
                " a; }";
    }
    body += " g31 q[0];";
    // The binding-step budget is set high so only the operation cap can fire. The failure must
    // come once output passes 1000, not after building 2^31 operations. The default cap is pinned
    // separately at ten million.
    const qasm2::InlineLimits limits{.max_operations = 1000, .max_expansions = 100000, .max_binding_steps = 1u << 30};
    const auto circuit = qasm2::parse_qasm2("OPENQASM 2.0;" + body, ".", limits);
    ASSERT_FALSE(circuit.has_value());
    EXPECT_EQ(circuit.error().display(), "syntax error: gate inlining exceeds 1000 operations");
    EXPECT_EQ(qasm2::InlineLimits{}.max_operations, 10'000'000u);
}

// g0 is empty, so no operation is ever produced. Only the expansion counter can stop the chain,
// which would otherwise make 2^32 - 1 expansions: one of g31, two of g30, and so on up to 2^31 of
// g0.
TEST(FrontEndTest, EmptyGateExpansionsAreBounded) {
    std::string body = "qreg q[1]; gate g0 a { }";
    for (int i = 1; i <= 31; ++i) {
        body += " gate g" + std::to_string(i) + " a { g" + std::to_string(i - 1) + " a; g" + std::to_string(i - 1) +
                " a; }";
    }
    body += " g31 q[0];";
    const qasm2::InlineLimits limits{.max_operations = 1000, .max_expansions = 5000, .max_binding_steps = 1u << 30};
    EXPECT_EQ(qasm2::parse_qasm2("OPENQASM 2.0;" + body, ".", limits).error().display(),
              "syntax error: gate inlining exceeds 5000 gate expansions");
}

TEST(FrontEndTest, RepeatedBodyParameterWorkIsBounded) {
    // 2^20 expansions of a gate whose body evaluates a 24-character text.
    std::string body = "qreg q[1]; gate g0(t) a { rx(t+t+t+t+t+t) a; }";
    for (int i = 1; i <= 20; ++i) {
        body += " gate g" + std::to_string(i) + "(t) a { g" + std::to_string(i - 1) + "(t) a; g" +
                std::to_string(i - 1) + "(t) a; }";
    }
    body += " g20(1) q[0];";
    // The operation and expansion caps are far above what is reached first. Each expansion binds t
    // and evaluates the text again, so 2^20 expansions of g0 cross 100000 binding steps.
    const qasm2::InlineLimits limits{.max_operations = 10'000'000, .max_expansions = 10'000'000,
                                     .max_binding_steps = 100'000};
    EXPECT_EQ(qasm2::parse_qasm2("OPENQASM 2.0;" + body, ".", limits).error().display(),
              "syntax error: gate inlining exceeds 100000 binding steps");
}

// One call with 2000 formals makes a single expansion and no operations. Its binding cost still
// exceeds a million steps and is charged before any binding is made, while the default limits
// accept the same program.
TEST(FrontEndTest, ManyFormalsAreChargedBeforeBinding) {
    std::string formals = "a0";
    std::string actuals = "0";
    for (int i = 1; i < 2000; ++i) {
        formals += ",a" + std::to_string(i);
        actuals += ",0";
    }
    const std::string body = "qreg q[1]; gate g(" + formals + ") x { } g(" + actuals + ") q[0];";
    const qasm2::InlineLimits limits{.max_operations = 100, .max_expansions = 100, .max_binding_steps = 1'000'000};
    EXPECT_EQ(qasm2::parse_qasm2("OPENQASM 2.0;" + body, ".", limits).error().display(),
              "syntax error: gate inlining exceeds 1000000 binding steps");
    EXPECT_TRUE(parse(body).has_value());
}

// A parameter that is one number takes its value from the token; in
// parentheses it goes through the written text and the evaluator. Both must
// give the same bits.
class PlainNumberTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PlainNumberTest, ReadsAsItsWrittenText) {
    const std::string& number = GetParam();
    const auto circuit = parse("qreg q[1]; rx(" + number + ") q[0]; rx((" + number + ")) q[0];");
    ASSERT_TRUE(circuit.has_value()) << circuit.error().display();
    const auto& ops = circuit->operations();
    // bit_cast compares exact bit patterns, so -0.0 and 0.0 are told apart, which == on doubles
    // would not do.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ops[0].params[0]), std::bit_cast<std::uint64_t>(ops[1].params[0]));
}

// Cases cover signed zero, a trailing dot, leading zeros, more digits than a double holds, and
// tiny and huge magnitudes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainNumberTest,
    ::testing::Values("0.1", "-0.0", "-0", "1.", "007", "2147483647", "-2.5", "3.14159265358979323846264338327950288",
                      "0.000000000000000000000000000000123456789", "100000000000000000000000.0",
                      "12345678901234567890.0",
                      // the largest double, and a number past it (infinity)
                      "17976931348623157" + std::string(292, '0') + ".0", "-18" + std::string(307, '0') + ".0"));

// With a cap of 3, three x's pass even though the later qreg makes them be lowered again, so the
// recount does not charge them twice. A fourth x fails, but a reader error later in the text still
// wins over that cap failure.
TEST(FrontEndTest, OperationBoundHoldsWhenApplicationsAreLoweredAgain) {
    const qasm2::InlineLimits limits{.max_operations = 3, .max_expansions = 100, .max_binding_steps = 100};
    const auto parse_limited = [&](const std::string& body) {
        return qasm2::parse_qasm2("OPENQASM 2.0;" + body, ".", limits);
    };
    EXPECT_TRUE(parse_limited("qreg q[1]; x q[0]; x q[0]; x q[0]; qreg r[1];").has_value());
    EXPECT_EQ(parse_limited("qreg q[1]; x q[0]; x q[0]; x q[0]; x q[0]; qreg r[1];").error().display(),
              "syntax error: gate inlining exceeds 3 operations");
    EXPECT_EQ(parse_limited("qreg q[1]; x q[0]; x q[0]; x q[0]; x q[0]; barrier q, q;").error().display(),
              "syntax error: MissingSemicolon");
}

// Two registers of 2147483647 give 4294967294 qubits without work per qubit, and r[7] maps to
// 2147483647 + 7 = 2147483654. Broadcasting h over a whole register does expand per qubit and hits
// a cap of 100 operations.
TEST(FrontEndTest, HugeRegistersCostNothingUntilUsed) {
    const auto circuit = parse("qreg q[2147483647]; qreg r[2147483647]; x q[2147483646]; cx q[5], r[7];");
    ASSERT_TRUE(circuit.has_value());
    EXPECT_EQ(circuit->num_qubits(), 4294967294u);
    EXPECT_EQ(circuit->operations()[1].qubits, (std::vector<std::uint64_t>{5, 2147483654u}));
    const qasm2::InlineLimits limits{.max_operations = 100, .max_expansions = 100, .max_binding_steps = 100};
    EXPECT_EQ(qasm2::parse_qasm2("OPENQASM 2.0; qreg q[2147483647]; h q;", ".", limits).error().display(),
              "syntax error: gate inlining exceeds 100 operations");
}

}  // namespace
}  // namespace palvek

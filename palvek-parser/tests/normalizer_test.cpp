/*
 * Tests normalize_circuit(input, from, to). With equal conventions it returns an exact copy, qubit
 * labels included. With unequal conventions it builds an unlabelled circuit with the same qubit
 * count and negates, per gate kind, only the angles that depend on the convention, while qubits,
 * kinds, source tags and gate names are kept. The rewrite is the same in either direction and
 * undoes itself. It flips only the sign bit, even for zeros, infinities and NaNs, leaves
 * parameters past the kind's count alone and does not change its input. An operation whose
 * parameter list is shorter than its kind uses makes the rewrite throw std::logic_error.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "palvek/normalizer.hpp"
#include "palvek/qasm3_frontend.hpp"

namespace palvek {
namespace {

// Comparing bit patterns tells -0 from 0 and lets NaNs compare equal, which == cannot do.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

std::vector<std::uint64_t> param_bits(const Operation& op) {
    std::vector<std::uint64_t> out;
    for (double p : op.params) out.push_back(bits(p));
    return out;
}

// Builds an operation with no source tag and no gate name, the two optional fields between params
// and kind.
Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params) {
    return Operation{std::move(qubits), std::move(params), std::nullopt, std::nullopt, kind};
}

// A circuit with OpenQASM 3 style labels and front-end texts on its operations.
Circuit labelled_circuit() {
    Circuit c;
    c.add_labelled_qubit("q[0]");
    c.add_labelled_qubit("q[1]");
    c.push(Operation{{0}, {0.5}, "openqasm3", "rz", GateKind::RZ});
    c.push(Operation{{0, 1}, {1.0, 2.0, 3.0, 4.0}, "openqasm3", "cu", GateKind::CU});
    c.push(Operation{{1}, {0.25}, "openqasm3", "u1", GateKind::P});
    return c;
}

TEST(NormalizeCircuit, EqualConventionsGiveAnExactCopyWithLabels) {
    const Circuit input = labelled_circuit();
    for (Convention c : {Convention::Standard, Convention::Reversed}) {
        const Circuit out = normalize_circuit(input, c, c);
        EXPECT_EQ(out, input);
        EXPECT_EQ(out.qubit(1).label, std::optional<std::string_view>("q[1]"));
        EXPECT_EQ(bits(out.operations()[0].params[0]), bits(0.5));
    }
}

TEST(NormalizeCircuit, UnequalConventionsDropLabelsAndKeepTheTableSize) {
    const Circuit input = labelled_circuit();
    const Circuit out = normalize_circuit(input, Convention::Reversed, Convention::Standard);
    ASSERT_EQ(out.num_qubits(), 2u);
    for (std::uint64_t q = 0; q < 2; ++q) {
        EXPECT_FALSE(out.qubit(q).label.has_value());
        EXPECT_EQ(out.qubit(q).index, q);
    }
    Circuit expected(2);
    expected.push(Operation{{0}, {-0.5}, "openqasm3", "rz", GateKind::RZ});
    // CU keeps its first parameter and negates the other three, while RZ and P negate their only
    // angle.
    expected.push(Operation{{0, 1}, {1.0, -2.0, -3.0, -4.0}, "openqasm3", "cu", GateKind::CU});
    expected.push(Operation{{1}, {-0.25}, "openqasm3", "u1", GateKind::P});
    EXPECT_EQ(out, expected);
}

TEST(NormalizeCircuit, LabelsFromOpenQasm3SurviveOnlyEqualConventions) {
    auto parsed = parse_qasm3("OPENQASM 3.0;\nqubit[2] q;\nrz(0.5) q[1];\nU(1, 2, 3) q[0];\n",
                              Qasm3Options{.bind_standard_gates = true});
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
    ASSERT_EQ(parsed->qubit(1).label, std::optional<std::string_view>("q[1]"));

    const Circuit copy = normalize_circuit(*parsed, Convention::Reversed, Convention::Reversed);
    EXPECT_EQ(copy, *parsed);
    EXPECT_EQ(copy.qubit(0).label, std::optional<std::string_view>("q[0]"));

    const Circuit rewritten = normalize_circuit(*parsed, Convention::Reversed, Convention::Standard);
    ASSERT_EQ(rewritten.num_qubits(), 2u);
    EXPECT_FALSE(rewritten.qubit(0).label.has_value());
    EXPECT_FALSE(rewritten.qubit(1).label.has_value());
    ASSERT_EQ(rewritten.operations().size(), 2u);
    EXPECT_EQ(param_bits(rewritten.operations()[0]), (std::vector<std::uint64_t>{bits(-0.5)}));
    // Operation 1 is U(1, 2, 3): its first angle stays and the other two are negated.
    EXPECT_EQ(param_bits(rewritten.operations()[1]), (std::vector<std::uint64_t>{bits(1.0), bits(-2.0), bits(-3.0)}));
    // The front-end texts come through the rewrite unchanged.
    EXPECT_EQ(rewritten.operations()[0].source_tag, parsed->operations()[0].source_tag);
    EXPECT_EQ(rewritten.operations()[0].gate_name, parsed->operations()[0].gate_name);
}

TEST(NormalizeCircuit, KeepsTextsQubitsAndKindsAndLeavesTheInputAlone) {
    const Circuit input = labelled_circuit();
    // A copy taken before the call shows that the input circuit is left unmodified.
    const Circuit before = input;
    const Circuit out = normalize_circuit(input, Convention::Standard, Convention::Reversed);
    EXPECT_EQ(input, before);
    ASSERT_EQ(out.operations().size(), input.operations().size());
    for (std::size_t i = 0; i < out.operations().size(); ++i) {
        const Operation& a = input.operations()[i];
        const Operation& b = out.operations()[i];
        EXPECT_EQ(b.qubits, a.qubits);
        EXPECT_EQ(b.source_tag, a.source_tag);
        EXPECT_EQ(b.gate_name, a.gate_name);
        EXPECT_EQ(b.kind, a.kind);
    }
}

TEST(NormalizeCircuit, EmptyCircuitStaysEmpty) {
    const Circuit out = normalize_circuit(Circuit(0), Convention::Reversed, Convention::Standard);
    EXPECT_EQ(out.num_qubits(), 0u);
    EXPECT_TRUE(out.operations().empty());
}

struct KindCase {
    GateKind kind;
    std::vector<bool> negated;  // one flag per parameter the kind uses
};

// Names each case by its gate kind in the test output.
void PrintTo(const KindCase& c, std::ostream* os) { *os << gate_kind_name(c.kind); }

class NegationTableTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(NegationTableTest, FlipsExactlyTheConventionDependentAngles) {
    const KindCase& c = GetParam();
    std::vector<double> params;
    // The parameters are distinct nonzero values 1, 2, 3 and so on, so a negated parameter never
    // matches a kept one by chance, and a swapped one is caught.
    for (std::size_t i = 0; i < c.negated.size(); ++i) params.push_back(1.0 + static_cast<double>(i));
    Circuit input(3);
    // Every kind gets the same three qubits, since only the parameters are checked.
    input.push(op(c.kind, {0, 1, 2}, params));
    const Circuit out = normalize_circuit(input, Convention::Reversed, Convention::Standard);
    const auto& got = out.operations()[0].params;
    ASSERT_EQ(got.size(), params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(bits(got[i]), bits(c.negated[i] ? -params[i] : params[i])) << "parameter " << i;
    }
}

// Kinds without parameters, such as Z or CCX, must come out with an empty list and nothing thrown.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, NegationTableTest,
    ::testing::Values(KindCase{GateKind::RZ, {true}}, KindCase{GateKind::P, {true}},
                      KindCase{GateKind::CRZ, {true}}, KindCase{GateKind::CP, {true}},
                      KindCase{GateKind::U, {false, true, true}},
                      KindCase{GateKind::CU, {false, true, true, true}}, KindCase{GateKind::RX, {false}},
                      KindCase{GateKind::RY, {false}}, KindCase{GateKind::CRX, {false}},
                      KindCase{GateKind::CRY, {false}}, KindCase{GateKind::I, {}}, KindCase{GateKind::Z, {}},
                      KindCase{GateKind::S, {}}, KindCase{GateKind::Sdg, {}}, KindCase{GateKind::T, {}},
                      KindCase{GateKind::Tdg, {}}, KindCase{GateKind::CZ, {}}, KindCase{GateKind::CCX, {}}));

TEST(NormalizeCircuit, ParametersBeyondTheKindsCountAreNotTouched) {
    Circuit input(1);
    input.push(op(GateKind::RZ, {0}, {0.5, 0.75}));
    const Circuit out = normalize_circuit(input, Convention::Standard, Convention::Reversed);
    // Only the first parameter, the one RZ uses, is negated.
    EXPECT_EQ(param_bits(out.operations()[0]), (std::vector<std::uint64_t>{bits(-0.5), bits(0.75)}));
}

class SpecialValueTest : public ::testing::TestWithParam<std::uint64_t> {};

// Zeros, infinities and NaNs (with payload and either sign) flip only their
// sign bit, and a second rewrite restores the original pattern.
TEST_P(SpecialValueTest, FlipsTheSignBitAndRoundTrips) {
    const std::uint64_t pattern = GetParam();
    Circuit input(1);
    input.push(op(GateKind::RZ, {0}, {std::bit_cast<double>(pattern)}));
    const Circuit once = normalize_circuit(input, Convention::Reversed, Convention::Standard);
    // XOR with the top bit gives the expected pattern: the sign bit flips and any NaN payload
    // stays.
    EXPECT_EQ(bits(once.operations()[0].params[0]), pattern ^ 0x8000000000000000u);
    const Circuit twice = normalize_circuit(once, Convention::Reversed, Convention::Standard);
    EXPECT_EQ(bits(twice.operations()[0].params[0]), pattern);
}

INSTANTIATE_TEST_SUITE_P(Patterns, SpecialValueTest,
                         ::testing::Values(bits(0.0), bits(-0.0), bits(std::numeric_limits<double>::infinity()),
                                           bits(-std::numeric_limits<double>::infinity()),
                                           0x7FF8000000000001u,   // quiet NaN with a payload
                                           0xFFF4000000000123u,   // negative signalling NaN
                                           bits(std::numeric_limits<double>::denorm_min())));

TEST(NormalizeCircuit, UnequalRewriteIsTheSameInBothDirectionsAndItsOwnInverse) {
    Circuit input(2);
    input.push(op(GateKind::U, {0}, {0.1, -0.2, 0.3}));
    input.push(op(GateKind::CP, {0, 1}, {-3.0 * 1.5707963267948966}));
    input.push(op(GateKind::RX, {1}, {-0.39269908}));
    const Circuit forward = normalize_circuit(input, Convention::Reversed, Convention::Standard);
    const Circuit backward = normalize_circuit(input, Convention::Standard, Convention::Reversed);
    // The same output from both directions shows that the rewrite does not depend on which
    // convention is the source.
    EXPECT_EQ(forward.operations(), backward.operations());
    const Circuit again = normalize_circuit(forward, Convention::Standard, Convention::Reversed);
    for (std::size_t i = 0; i < input.operations().size(); ++i) {
        // Applying it again restores every parameter bit for bit, including the RX angle it never
        // touched.
        EXPECT_EQ(param_bits(again.operations()[i]), param_bits(input.operations()[i]));
    }
}

struct ShortCase {
    GateKind kind;
    std::vector<double> params;
    const char* message;
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << gate_kind_name(c.kind); }

class ShortParameterListTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortParameterListTest, IsAnInternalErrorOnlyWhenAnglesAreRewritten) {
    const ShortCase& c = GetParam();
    Circuit input(2);
    // The H gate placed first puts the short operation at index 1, which is the index the expected
    // message names.
    input.push(op(GateKind::H, {0}, {}));
    input.push(op(c.kind, {0, 1}, c.params));
    try {
        (void)normalize_circuit(input, Convention::Reversed, Convention::Standard);
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    // Copying reads no parameter by position, so equal conventions still copy.
    EXPECT_EQ(normalize_circuit(input, Convention::Standard, Convention::Standard), input);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortParameterListTest,
    ::testing::Values(
        ShortCase{GateKind::RZ, {}, "normalize: operation 1 (RZ) carries 0 parameters but its kind uses 1"},
        ShortCase{GateKind::U, {1.0, 2.0}, "normalize: operation 1 (U) carries 2 parameters but its kind uses 3"},
        ShortCase{GateKind::CU, {1.0, 2.0, 3.0},
                  "normalize: operation 1 (CU) carries 3 parameters but its kind uses 4"}));

}  // namespace
}  // namespace palvek

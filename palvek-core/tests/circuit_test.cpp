/*
 * Tests Circuit validation, the qubit table and copying. The parameterised validate cases pin the
 * exact error text and the order of checks within one operation: qubit range first, then qubit
 * count, then parameter count. Repeated operands and NaN angles pass validation, and a circuit
 * with no qubits accepts no operand at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "palvek/circuit.hpp"

namespace palvek {
namespace {

// The two nullopt fields leave the operation's optional members empty, so only kind, qubits and
// params take part in validation.
Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params = {}) {
    return Operation{std::move(qubits), std::move(params), std::nullopt, std::nullopt, kind};
}

struct ValidationCase {
    const char* name;
    std::uint64_t num_qubits;
    std::vector<Operation> operations;
    const char* expected;  // nullptr when the circuit is valid
};

class ValidateTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateTest, ReportsFirstFailureInCheckOrder) {
    const ValidationCase& c = GetParam();
    // Operations are pushed without checks; errors surface only from validate.
    Circuit circuit(c.num_qubits);
    for (const Operation& o : c.operations) circuit.push(o);
    auto result = circuit.validate();
    if (c.expected == nullptr) {
        EXPECT_TRUE(result.has_value());
    } else {
        ASSERT_FALSE(result.has_value());
        // The error text is structured: error name, operation index, then expected and found
        // values or the offending qubit.
        EXPECT_EQ(result.error().text(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateTest,
    ::testing::Values(
        ValidationCase{"empty_circuit", 0, {}, nullptr},
        ValidationCase{"zero_qubits", 0, {op(GateKind::X, {0})}, "QubitOutOfRange { operation_index: 0, qubit: 0 }"},
        ValidationCase{"cu_three_params", 2, {op(GateKind::CU, {0, 1}, {0.1, 0.2, 0.3})},
                       "WrongParamCount { operation_index: 0, expected: 4, found: 3 }"},
        ValidationCase{"repeated_qubit_passes", 1, {op(GateKind::CX, {0, 0})}, nullptr},
        ValidationCase{"nan_angle_passes", 1, {op(GateKind::RX, {0}, {std::nan("")})}, nullptr},
        ValidationCase{"no_operands", 2, {op(GateKind::H, {})},
                       "WrongQubitCount { operation_index: 0, expected: 1, found: 0 }"},
        ValidationCase{"range_before_count", 2, {op(GateKind::H, {0}), op(GateKind::CX, {5})},
                       "QubitOutOfRange { operation_index: 1, qubit: 5 }"},
        ValidationCase{"qubits_before_params", 2, {op(GateKind::RX, {0, 1})},
                       "WrongQubitCount { operation_index: 0, expected: 1, found: 2 }"},
        ValidationCase{"index_counts_all_operations", 3,
                       {op(GateKind::H, {0}), op(GateKind::X, {1}), op(GateKind::U, {2}, {1.0})},
                       "WrongParamCount { operation_index: 2, expected: 3, found: 1 }"},
        // Lists longer than an operation holds inline are kept whole.
        ValidationCase{"range_checks_every_extra_qubit", 3, {op(GateKind::CCX, {0, 1, 2, 0, 7})},
                       "QubitOutOfRange { operation_index: 0, qubit: 7 }"},
        ValidationCase{"extra_qubits_are_counted", 3, {op(GateKind::CCX, {0, 1, 2, 0})},
                       "WrongQubitCount { operation_index: 0, expected: 3, found: 4 }"},
        ValidationCase{"extra_params_are_counted", 2, {op(GateKind::CU, {0, 1}, {1.0, 2.0, 3.0, 4.0, 5.0})},
                       "WrongParamCount { operation_index: 0, expected: 4, found: 5 }"}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a trillion-qubit circuit with no labels and reads its last entry, which must be
// unlabelled with an index equal to its position.
TEST(CircuitTest, HugeUnlabelledTableCostsNothing) {
    Circuit circuit(1'000'000'000'000ULL);
    EXPECT_EQ(circuit.num_qubits(), 1'000'000'000'000ULL);
    QubitEntry last = circuit.qubit(999'999'999'999ULL);
    EXPECT_FALSE(last.label.has_value());
    EXPECT_EQ(last.index, 999'999'999'999ULL);
}

// Each add_labelled_qubit adds one qubit, so this circuit has two; pushing onto the copy must
// leave the original with its single operation while the copy keeps the labels.
TEST(CircuitTest, CopyKeepsLabelsAndIsIndependent) {
    Circuit original;
    original.add_labelled_qubit("q[0]");
    original.add_labelled_qubit("q[1]");
    original.push(op(GateKind::H, {0}));
    Circuit copy = original;
    copy.push(op(GateKind::X, {1}));
    EXPECT_EQ(copy.qubit(1).label, std::optional<std::string_view>("q[1]"));
    EXPECT_EQ(original.operations().size(), 1u);
    EXPECT_EQ(copy.operations().size(), 2u);
}

// check_qubit_range reports in prose, naming the operation index, the qubit and the qubit count,
// unlike validate's structured text.
TEST(CircuitTest, RangeCheckNamesOperationQubitAndCount) {
    Circuit circuit(2);
    circuit.push(op(GateKind::X, {1}));
    circuit.push(op(GateKind::CX, {0, 5}));
    auto result = circuit.check_qubit_range();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().text(), "operation 1 uses qubit 5 but the circuit has 2 qubits");
}

}  // namespace
}  // namespace palvek

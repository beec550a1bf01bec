#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvek/operation.hpp"
#include "palvek/operation_list.hpp"

namespace palvek {

// One row of the qubit table as callers see it.
struct QubitEntry {
    std::optional<std::string_view> label;
    std::uint64_t index = 0;
};

// The first operation that `Circuit::validate` rejects.
struct ValidationError {
    enum class Kind : std::uint8_t { QubitOutOfRange, WrongQubitCount, WrongParamCount };
    Kind kind;
    std::uint64_t operation_index;
    std::uint64_t qubit = 0;     // QubitOutOfRange
    std::uint64_t expected = 0;  // WrongQubitCount, WrongParamCount
    std::uint64_t found = 0;     // WrongQubitCount, WrongParamCount

    // Structured debug form, as "WrongQubitCount { operation_index: 0, expected: 2, found: 1 }".
    std::string text() const;
};

// An operation naming a qubit at or above the qubit count. Only circuits built
// through the unvalidated Python builder can hold one; statistics and
// simulation refuse them with this error before touching any table.
struct QubitRangeError {
    std::uint64_t operation_index;
    std::uint64_t qubit;
    std::uint64_t num_qubits;

    // "operation {i} uses qubit {q} but the circuit has {n} qubits"
    std::string text() const;
};

// A quantum circuit: a qubit table and the operations in application order.
//
// The table is kept compact: unlabelled qubits are only a count, and labels
// are stored only once a front end names a qubit. `Circuit(10**12)` therefore
// costs nothing, while every entry still reads as {label, index}.
class Circuit {
public:
    Circuit() = default;
    explicit Circuit(std::uint64_t num_qubits) : num_qubits_(num_qubits) {}

    std::uint64_t num_qubits() const { return num_qubits_; }
    QubitEntry qubit(std::uint64_t index) const;

    // Appends one labelled qubit at the end of the table.
    void add_labelled_qubit(std::string label);

    const OperationList& operations() const { return operations_; }
    OperationList& operations() { return operations_; }

    // Appends an operation without checking it.
    void push(Operation op) { operations_.push_back(std::move(op)); }

    // Checks every operation against the qubit count and its kind's counts;
    // reports the first failure.
    std::expected<void, ValidationError> validate() const;

    // Checks only that every operand is below the qubit count.
    std::expected<void, QubitRangeError> check_qubit_range() const;

    friend bool operator==(const Circuit&, const Circuit&) = default;

private:
    std::uint64_t num_qubits_ = 0;
    // Either empty (no qubit labelled) or one slot per qubit.
    std::vector<std::optional<std::string>> labels_;
    OperationList operations_;
};

}  // namespace palvek

/*
 * Formats the two error records as text and implements the circuit's qubit lookup, labelled-qubit
 * appends and checks. validate() walks the operations in order and stops at the first fault,
 * testing each operation's qubits against num_qubits_ before its qubit and parameter counts.
 * check_qubit_range() runs the qubit test alone.
 */
#include "palvek/circuit.hpp"

#include <string>

namespace palvek {

std::string ValidationError::text() const {
    using std::to_string;
    const std::string index = "operation_index: " + to_string(operation_index);
    switch (kind) {
    case Kind::QubitOutOfRange:
        return "QubitOutOfRange { " + index + ", qubit: " + to_string(qubit) + " }";
    case Kind::WrongQubitCount:
        return "WrongQubitCount { " + index + ", expected: " + to_string(expected) + ", found: " + to_string(found) +
               " }";
    case Kind::WrongParamCount:
        return "WrongParamCount { " + index + ", expected: " + to_string(expected) + ", found: " + to_string(found) +
               " }";
    }
    // Reached only for a kind the switch does not list, which yields an empty text.
    return {};
}

std::string QubitRangeError::text() const {
    return "operation " + std::to_string(operation_index) + " uses qubit " + std::to_string(qubit) +
           " but the circuit has " + std::to_string(num_qubits) + " qubits";
}

QubitEntry Circuit::qubit(std::uint64_t index) const {
    QubitEntry entry{.label = std::nullopt, .index = index};
    // An index past the end of labels_, or a slot that holds no label, leaves the entry
    // unlabelled.
    if (index < labels_.size() && labels_[index]) entry.label = *labels_[index];
    return entry;
}

void Circuit::add_labelled_qubit(std::string label) {
    // The first label materialises one slot per existing qubit; only front ends
    // label qubits, and they build their tables from nothing.
    if (labels_.size() < num_qubits_) labels_.resize(num_qubits_);
    labels_.emplace_back(std::move(label));
    ++num_qubits_;
}

std::expected<void, ValidationError> Circuit::validate() const {
    using Kind = ValidationError::Kind;
    for (std::uint64_t i = 0; i < operations_.size(); ++i) {
        const Operation& op = operations_[i];
        for (std::uint64_t q : op.qubits) {
            if (q >= num_qubits_) return std::unexpected(ValidationError{Kind::QubitOutOfRange, i, q});
        }
        if (op.qubits.size() != qubit_count(op.kind)) {
            // Count errors carry 0 in the qubit field.
            return std::unexpected(
                ValidationError{Kind::WrongQubitCount, i, 0, qubit_count(op.kind), op.qubits.size()});
        }
        if (op.params.size() != param_count(op.kind)) {
            return std::unexpected(
                ValidationError{Kind::WrongParamCount, i, 0, param_count(op.kind), op.params.size()});
        }
    }
    return {};
}

std::expected<void, QubitRangeError> Circuit::check_qubit_range() const {
    for (std::uint64_t i = 0; i < operations_.size(); ++i) {
        for (std::uint64_t q : operations_[i].qubits) {
            if (q >= num_qubits_) return std::unexpected(QubitRangeError{i, q, num_qubits_});
        }
    }
    return {};
}

}  // namespace palvek

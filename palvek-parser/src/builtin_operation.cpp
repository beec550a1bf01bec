/*
 * Appends a built-in gate to a circuit as one operation that carries its qubits, parameters,
 * source tag and written name. It refuses the append once the circuit already holds the operation
 * limit. The refusal is built by too_many_operations, which other callers also use to report the
 * same limit.
 */
#include "builtin_operation.hpp"

#include <string>
#include <utility>

namespace palvek {

std::unexpected<ParseError> too_many_operations(std::uint64_t max_operations) {
    return std::unexpected(
        ParseError::syntax("gate inlining exceeds " + std::to_string(max_operations) + " operations"));
}

std::expected<void, ParseError> push_builtin(Circuit& circuit, std::uint64_t max_operations,
                                             std::string_view source_tag, std::string_view name,
                                             std::span<const std::uint64_t> qubits, BuiltinGate gate) {
    // The check comes before the append, so the list never grows past max_operations; with a limit
    // of 0 every call fails.
    if (circuit.operations().size() >= max_operations) return too_many_operations(max_operations);
    // Filled in place: a finished Operation moved into the list would copy
    // its two texts once more.
    Operation& op = circuit.operations().emplace_back();
    op.qubits.assign(qubits.begin(), qubits.end());
    op.params = std::move(gate.params);
    op.source_tag.emplace(source_tag);
    op.gate_name.emplace(name);
    op.kind = gate.kind;
    return {};
}

}  // namespace palvek

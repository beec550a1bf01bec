/*
 * Turns a quantum declaration into a qubit register and lays that register out in a circuit.
 * qubit_declaration uses the declaration's name as the key into the symbol table and gives a size
 * of 1 for a single qubit, or the first dimension for a qubit array. QubitTableSize::add keeps
 * running totals of qubits and label bytes and checks them against the lowering limits.
 * allocate_register records where the register starts and appends one labelled qubit per element.
 * label_bytes counts exactly the "name[i]" strings that allocate_register builds, so add bounds
 * the labels before they exist.
 */
#include <algorithm>
#include <string>
#include <variant>

#include "lowering_support.hpp"

namespace palvek::qasm3::detail {
namespace {

// Bytes of the labels "name[i]" for i below size, counted by decimal width.
std::uint64_t label_bytes(std::string_view name, std::uint64_t size) {
    std::uint64_t bytes = 0;
    std::uint64_t low = 0;
    std::uint64_t high = 10;
    // Each pass covers the indices that have one decimal width, from low up to high. For "q" with
    // size 12 it adds 10 * 4 for q[0] to q[9], then 2 * 5 for q[10] and q[11], giving 50. The 2
    // counts the brackets.
    for (std::uint64_t width = 1; low < size; ++width, low = high, high *= 10) {
        bytes += (std::min(size, high) - low) * (name.size() + 2 + width);
    }
    return bytes;
}

}  // namespace

std::optional<QubitDeclaration> qubit_declaration(const QuantumDeclaration& declaration,
                                                  const SymbolTable& symbols) {
    // A declaration without a name, a symbol of another kind, or an array with no dimensions
    // yields no register.
    if (!declaration.name) return std::nullopt;
    const Symbol& symbol = symbols[*declaration.name];
    if (symbol.type.kind == TypeKind::Qubit) return QubitDeclaration{*declaration.name, symbol.name, 1};
    if (symbol.type.kind == TypeKind::QubitArray && !symbol.type.dims.empty()) {
        return QubitDeclaration{*declaration.name, symbol.name, symbol.type.dims.front()};
    }
    return std::nullopt;
}

std::expected<void, ParseError> QubitTableSize::add(const QubitDeclaration& declaration,
                                                    const LoweringLimits& limits) {
    qubits += declaration.size;  // at most 2^32 each, so no overflow over any realistic count
    // The qubit limit is checked first and returns before any label bytes are added. On either
    // error the running totals already include the rejected declaration.
    if (qubits > limits.max_qubits) {
        return syntax_error("qubit declarations exceed " + std::to_string(limits.max_qubits) + " qubits");
    }
    label_bytes += detail::label_bytes(declaration.name, declaration.size);
    if (label_bytes > limits.max_label_bytes) {
        return syntax_error("qubit labels exceed " + std::to_string(limits.max_label_bytes) + " bytes");
    }
    return {};
}

void allocate_register(const QubitDeclaration& declaration, QubitOffsets& offsets, Circuit& circuit) {
    // The offset is read from num_qubits before the loop appends, so it is the index of the
    // register's first qubit.
    offsets.insert(declaration.id, {std::string(declaration.name), circuit.num_qubits(), declaration.size});
    for (std::uint64_t i = 0; i < declaration.size; ++i) {
        circuit.add_labelled_qubit(std::string(declaration.name) + "[" + std::to_string(i) + "]");
    }
}

}  // namespace palvek::qasm3::detail

#include <algorithm>
#include <string>
#include <variant>

#include "lowering_support.hpp"

namespace palvek::qasm3::detail {
namespace {

struct Declaration {
    SymbolId id;
    std::string_view name;
    std::uint64_t size;
};

// The qubit declarations of the top level with their sizes; other types
// declare no qubits.
std::vector<Declaration> qubit_declarations(const AnalysedProgram& program) {
    std::vector<Declaration> declarations;
    for (const Stmt& statement : program.statements) {
        const auto* declaration = std::get_if<QuantumDeclaration>(&statement.statement);
        if (declaration == nullptr || !declaration->name) continue;
        const Symbol& symbol = program.symbols[*declaration->name];
        if (symbol.type.kind == TypeKind::Qubit) {
            declarations.push_back({*declaration->name, symbol.name, 1});
        } else if (symbol.type.kind == TypeKind::QubitArray && !symbol.type.dims.empty()) {
            declarations.push_back({*declaration->name, symbol.name, symbol.type.dims.front()});
        }
    }
    return declarations;
}

// Bytes of the labels "name[i]" for i below size, counted by decimal width.
std::uint64_t label_bytes(std::string_view name, std::uint64_t size) {
    std::uint64_t bytes = 0;
    std::uint64_t low = 0;
    std::uint64_t high = 10;
    for (std::uint64_t width = 1; low < size; ++width, low = high, high *= 10) {
        bytes += (std::min(size, high) - low) * (name.size() + 2 + width);
    }
    return bytes;
}

// Refuses a qubit table that would be too large to hold before any of it is
// allocated.
std::expected<void, ParseError> check_qubit_table(const std::vector<Declaration>& declarations,
                                                  const LoweringLimits& limits) {
    std::uint64_t qubits = 0;
    std::uint64_t bytes = 0;
    for (const Declaration& declaration : declarations) {
        qubits += declaration.size;  // at most 2^32 each, so no overflow over any realistic count
        if (qubits > limits.max_qubits) {
            return syntax_error("qubit declarations exceed " + std::to_string(limits.max_qubits) + " qubits");
        }
        bytes += label_bytes(declaration.name, declaration.size);
        if (bytes > limits.max_label_bytes) {
            return syntax_error("qubit labels exceed " + std::to_string(limits.max_label_bytes) + " bytes");
        }
    }
    return {};
}

}  // namespace

std::expected<QubitOffsets, ParseError> allocate_qubits(const AnalysedProgram& program, const LoweringLimits& limits,
                                                        Circuit& circuit) {
    const std::vector<Declaration> declarations = qubit_declarations(program);
    if (auto fits = check_qubit_table(declarations, limits); !fits) return std::unexpected(fits.error());
    QubitOffsets offsets;
    for (const Declaration& declaration : declarations) {
        offsets.insert(declaration.id, {declaration.name, circuit.num_qubits(), declaration.size});
        for (std::uint64_t i = 0; i < declaration.size; ++i) {
            circuit.add_labelled_qubit(std::string(declaration.name) + "[" + std::to_string(i) + "]");
        }
    }
    return offsets;
}

}  // namespace palvek::qasm3::detail

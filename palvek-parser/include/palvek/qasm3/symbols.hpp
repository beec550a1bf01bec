#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace palvek::qasm3 {

// Position of a symbol in the program's symbol table.
struct SymbolId {
    std::uint32_t value = 0;
    friend bool operator==(SymbolId, SymbolId) = default;
    friend auto operator<=>(SymbolId, SymbolId) = default;
};

// "SymbolId(7)": the form error messages embed.
std::string debug_text(SymbolId id);

// Why a name did not resolve: used before any declaration, or declared a
// second time in the same scope.
enum class SymbolError : std::uint8_t { MissingBinding, AlreadyBound };

// A name occurrence after resolution.
using SymbolRef = std::expected<SymbolId, SymbolError>;

// "SymbolId(7)", "MissingBinding" or "AlreadyBound".
std::string debug_text(const SymbolRef& ref);

enum class TypeKind : std::uint8_t {
    Bool,
    Int,
    UInt,
    Float,
    Angle,
    Complex,
    Bit,
    BitArray,       // dims = {size}
    Qubit,
    QubitArray,     // dims = {size}; the first dimension is the register's size
    HardwareQubit,
    Duration,
    Stretch,
    Gate,           // gate_params angle parameters on gate_qubits qubits
    Subroutine,
    Array,          // element + width describe the element, dims the shape
    Range,
    Set,
    Void,
    Undefined,      // not known (an undeclared name, a failed expression)
};

struct Type {
    TypeKind kind = TypeKind::Undefined;
    // Bit width of int, uint, float, angle, and of complex's float parts;
    // absent when the declaration names no width.
    std::optional<std::uint32_t> width{};
    std::vector<std::uint32_t> dims{};
    TypeKind element = TypeKind::Undefined;  // arrays only
    std::uint32_t gate_params = 0;           // gates only
    std::uint32_t gate_qubits = 0;           // gates only
    bool is_const = false;

    friend bool operator==(const Type&, const Type&) = default;
};

// The type's name as the language spells it, e.g. "qubit[3]", "float[64]",
// "gate(3 params, 1 qubits)"; used in error messages and debug texts.
std::string debug_text(const Type& type);

struct Symbol {
    std::string name;
    Type type;
};

// Every name the analysis bound, in binding order. The seven predefined
// names come first: pi, π, euler, ℇ, tau, τ (float[64] constants) and U
// (a gate of 3 parameters on 1 qubit), so they hold the ids 0 to 6.
class SymbolTable {
public:
    SymbolId add(Symbol symbol) {
        symbols_.push_back(std::move(symbol));
        return SymbolId{static_cast<std::uint32_t>(symbols_.size() - 1)};
    }
    const Symbol& operator[](SymbolId id) const { return symbols_.at(id.value); }
    std::size_t size() const { return symbols_.size(); }
    auto begin() const { return symbols_.begin(); }
    auto end() const { return symbols_.end(); }

private:
    std::vector<Symbol> symbols_;
};

}  // namespace palvek::qasm3

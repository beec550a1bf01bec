// Readable dumps of symbols, types and typed expressions for error messages:
// the kind's name followed by its fields, recursively.

#include <string>

#include "literals.hpp"
#include "palvek/qasm3/symbols.hpp"
#include "palvek/qasm3/typed_expression.hpp"

namespace palvek::qasm3 {

std::string debug_text(SymbolId id) { return "SymbolId(" + std::to_string(id.value) + ")"; }

std::string debug_text(const SymbolRef& ref) {
    if (ref) return debug_text(*ref);
    return ref.error() == SymbolError::MissingBinding ? "MissingBinding" : "AlreadyBound";
}

namespace {

std::string_view type_keyword(TypeKind kind) {
    switch (kind) {
        case TypeKind::Bool: return "bool";
        case TypeKind::Int: return "int";
        case TypeKind::UInt: return "uint";
        case TypeKind::Float: return "float";
        case TypeKind::Angle: return "angle";
        case TypeKind::Complex: return "complex";
        case TypeKind::Bit:
        case TypeKind::BitArray: return "bit";
        case TypeKind::Qubit:
        case TypeKind::QubitArray: return "qubit";
        case TypeKind::HardwareQubit: return "hardware qubit";
        case TypeKind::Duration: return "duration";
        case TypeKind::Stretch: return "stretch";
        case TypeKind::Gate: return "gate";
        case TypeKind::Subroutine: return "subroutine";
        case TypeKind::Array: return "array";
        case TypeKind::Range: return "range";
        case TypeKind::Set: return "set";
        case TypeKind::Void: return "void";
        case TypeKind::Undefined: return "undefined";
    }
    return "undefined";
}

// "[a, b, c]", each item written by `item_text`.
template <typename Item, typename ItemText>
std::string bracketed_list(const std::vector<Item>& items, ItemText item_text) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += item_text(items[i]);
    }
    return text + "]";
}

std::string bracketed(const std::vector<std::uint32_t>& values) {
    return bracketed_list(values, [](std::uint32_t value) { return std::to_string(value); });
}

std::string_view time_unit_text(TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Dt: return "Dt";
        case TimeUnit::Ns: return "Ns";
        case TimeUnit::Us: return "Us";
        case TimeUnit::Ms: return "Ms";
        case TimeUnit::S: return "S";
    }
    return "S";
}

std::string text_of(const IntLiteral& v) {
    return "{ value: " + detail::to_decimal(v.value) + ", sign: " + (v.sign ? "true" : "false") + " }";
}

std::string text_of(const FloatLiteral& v) { return "{ value: \"" + v.value + "\" }"; }

std::string list_text(const std::vector<TExpr>& list) {
    return bracketed_list(list, [](const TExpr& e) { return debug_text(e); });
}

std::string optional_text(const std::optional<Box<TExpr>>& e) { return e ? debug_text(**e) : "None"; }

std::string literal_text(const Literal& literal) {
    struct Visitor {
        std::string operator()(const BoolLiteral& v) const { return std::string("Bool(") + (v.value ? "true" : "false") + ")"; }
        std::string operator()(const IntLiteral& v) const { return "Int " + text_of(v); }
        std::string operator()(const FloatLiteral& v) const { return "Float " + text_of(v); }
        std::string operator()(const ImaginaryIntLiteral& v) const { return "ImaginaryInt " + text_of(v.value); }
        std::string operator()(const ImaginaryFloatLiteral& v) const { return "ImaginaryFloat " + text_of(v.value); }
        std::string operator()(const BitStringLiteral& v) const { return "BitString(\"" + v.bits + "\")"; }
        std::string operator()(const TimingIntLiteral& v) const {
            return "TimingIntLiteral { value: " + text_of(v.value) + ", unit: " + std::string(time_unit_text(v.unit)) + " }";
        }
        std::string operator()(const TimingFloatLiteral& v) const {
            return "TimingFloatLiteral { value: " + text_of(v.value) + ", unit: " + std::string(time_unit_text(v.unit)) +
                   " }";
        }
        std::string operator()(const ArrayLiteral& v) const { return "Array(" + list_text(v.elements) + ")"; }
    };
    return std::visit(Visitor{}, literal);
}

std::string index_text(const IndexOperator& index) {
    if (const auto* set = std::get_if<SetExpression>(&index)) return "SetExpression(" + list_text(set->elements) + ")";
    return "ExpressionList(" + list_text(std::get<ExpressionList>(index).expressions) + ")";
}

std::string indexes_text(const std::vector<IndexOperator>& indexes) {
    return bracketed_list(indexes, [](const IndexOperator& index) { return index_text(index); });
}

std::string indexed_identifier_text(const IndexedIdentifier& v) {
    return "IndexedIdentifier { identifier: " + debug_text(v.identifier) + ", indexes: " + indexes_text(v.indexes) + " }";
}

struct ExpressionText {
    std::string operator()(const Literal& v) const { return "Literal(" + literal_text(v) + ")"; }
    std::string operator()(const BinaryExpr& v) const {
        return "BinaryExpr { op: " + debug_text(v.op) + ", left: " + debug_text(*v.left) + ", right: " +
               debug_text(*v.right) + " }";
    }
    std::string operator()(const UnaryExpr& v) const {
        return "UnaryExpr { op: Minus, operand: " + debug_text(*v.operand) + " }";
    }
    std::string operator()(const Cast& v) const {
        return "Cast { operand: " + debug_text(*v.operand) + ", typ: " + debug_text(v.typ) + " }";
    }
    std::string operator()(const Identifier& v) const { return "Identifier(" + debug_text(v.symbol) + ")"; }
    std::string operator()(const HardwareQubit& v) const { return "HardwareQubit(\"" + v.name + "\")"; }
    std::string operator()(const IndexExpression& v) const {
        return "IndexExpression { collection: " + debug_text(*v.collection) + ", index: " + index_text(v.index) + " }";
    }
    std::string operator()(const IndexedIdentifier& v) const { return indexed_identifier_text(v); }
    std::string operator()(const GateOperand& v) const {
        if (const auto* id = std::get_if<Identifier>(&v.operand)) return "GateOperand(" + (*this)(*id) + ")";
        if (const auto* hw = std::get_if<HardwareQubit>(&v.operand)) return "GateOperand(" + (*this)(*hw) + ")";
        return "GateOperand(" + indexed_identifier_text(std::get<IndexedIdentifier>(v.operand)) + ")";
    }
    std::string operator()(const Return& v) const { return "Return(" + optional_text(v.value) + ")"; }
    std::string operator()(const Call& v) const {
        return "Call { name: " + debug_text(v.name) + ", arguments: " + list_text(v.arguments) + " }";
    }
    std::string operator()(const MeasureExpression& v) const {
        return "MeasureExpression { operand: " + debug_text(*v.operand) + " }";
    }
    std::string operator()(const SetExpression& v) const { return "SetExpression(" + list_text(v.elements) + ")"; }
    std::string operator()(const RangeExpression& v) const {
        return "RangeExpression { start: " + optional_text(v.start) + ", step: " + optional_text(v.step) +
               ", stop: " + optional_text(v.stop) + " }";
    }
};

}  // namespace

std::string debug_text(const Type& type) {
    std::string text(type_keyword(type.kind));
    if (type.kind == TypeKind::Gate) {
        return text + "(" + std::to_string(type.gate_params) + " params, " + std::to_string(type.gate_qubits) +
               " qubits)";
    }
    if (type.kind == TypeKind::Array) {
        text += "[" + std::string(type_keyword(type.element));
        if (type.width) text += "[" + std::to_string(*type.width) + "]";
        return text + ", " + bracketed(type.dims).substr(1);
    }
    if (type.width) text += type.kind == TypeKind::Complex ? "[float[" + std::to_string(*type.width) + "]]"
                                                           : "[" + std::to_string(*type.width) + "]";
    if (!type.dims.empty()) text += bracketed(type.dims);
    return type.is_const ? "const " + text : text;
}

std::string debug_text(const BinaryOp& op) {
    static constexpr std::string_view kArith[] = {"Add", "Sub", "Mul", "Div", "Mod", "Rem", "Shl", "Shr", "BitXOr", "BitAnd"};
    if (const auto* arith = std::get_if<ArithOp>(&op)) {
        return "ArithOp(" + std::string(kArith[static_cast<int>(arith->kind)]) + ")";
    }
    if (const auto* cmp = std::get_if<CmpOp>(&op)) return cmp->kind == CmpKind::Eq ? "CmpOp(Eq)" : "CmpOp(Neq)";
    return "ConcatenationOp";
}

std::string debug_text(const Expression& expression) { return std::visit(ExpressionText{}, expression); }

std::string debug_text(const TExpr& expression) { return debug_text(expression.expression); }

}  // namespace palvek::qasm3

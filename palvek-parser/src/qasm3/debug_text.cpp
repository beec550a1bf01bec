// Readable dumps of symbols, types and typed expressions for error messages:
// the kind's name followed by its fields, recursively.

#include <string>

#include "literals.hpp"
#include "palvek/stack_budget.hpp"
#include "palvek/qasm3/symbols.hpp"
#include "palvek/qasm3/typed_expression.hpp"

namespace palvek::qasm3 {

std::string debug_text(SymbolId id) { return "SymbolId(" + std::to_string(id.value) + ")"; }

std::string debug_text(const SymbolRef& ref) {
    if (ref) return debug_text(*ref);
    // An unresolved ref is written as its error name; any error other than MissingBinding reads
    // AlreadyBound.
    return ref.error() == SymbolError::MissingBinding ? "MissingBinding" : "AlreadyBound";
}

namespace {

// Scalar and array forms of bit and qubit share one keyword, and debug_text(Type) adds dimensions
// after it. Values outside the listed kinds fall through to undefined.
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

// Example: {2, 3} gives [2, 3].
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
    // The sign field is written as true or false after the decimal value.
    return "{ value: " + detail::to_decimal(v.value) + ", sign: " + (v.sign ? "true" : "false") + " }";
}

// The float value is held as text and written in quotes as is.
std::string text_of(const FloatLiteral& v) { return "{ value: \"" + v.value + "\" }"; }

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
        // Each element is dumped by a separate debug_text call, so each element has its own length
        // bound and stack check.
        std::string operator()(const ArrayLiteral& v) const {
            std::string text = "Array([";
            for (std::size_t i = 0; i < v.elements.size(); ++i) {
                if (i > 0) text += ", ";
                text += debug_text(v.elements[i]);
            }
            return text + "])";
        }
    };
    return std::visit(Visitor{}, literal);
}

// Writes the dump of an expression tree onto one string. Flat chains (the
// left operands of binary expressions, the collections of index expressions)
// are written in a loop; nested parts recurse, and where the thread's stack
// runs low the rest of a part is written as "...". The dump goes into error
// messages, so it stops at kMaxText characters and ends in "..." there: the
// dump of a long chain is some forty times the length of its source.
class ExpressionWriter {
public:
    // 16384 characters. full() becomes true only once the text is past this length, and finish
    // then cuts it back to this length.
    static constexpr std::size_t kMaxText = std::size_t{1} << 14;

    explicit ExpressionWriter(std::string& out) : out_(out) {}

    // Returns at once when the text is full. When the stack runs low, this subtree is written as
    // "..." so recursion stays within the budget.
    void expression(const Expression& e) {
        if (full()) return;
        if (!stack_.has_room()) {
            out_ += "...";
            return;
        }
        std::visit([this](const auto& node) { write(node); }, e);
    }

    // Cuts the text at the bound, once everything is written.
    void finish() {
        // Writers keep appending closing text after full(), so the dump can overshoot. finish cuts
        // it to exactly kMaxText characters and marks the cut; e.g. 16400 characters become 16384
        // plus "...".
        if (!full()) return;
        out_.resize(kMaxText);
        out_ += "...";
    }
    void expression(const TExpr& e) { expression(e.expression); }

private:
    std::string& out_;
    const StackBudget stack_;

    bool full() const { return out_.size() > kMaxText; }

    void list(const std::vector<TExpr>& items) {
        out_ += '[';
        // Items stop once the text is full, but the closing bracket is still added.
        for (std::size_t i = 0; i < items.size() && !full(); ++i) {
            if (i > 0) out_ += ", ";
            expression(items[i]);
        }
        out_ += ']';
    }

    void optional(const std::optional<Box<TExpr>>& e) {
        if (e) expression(**e);
        else out_ += "None";
    }

    void index(const IndexOperator& index) {
        // Any index that is not a SetExpression is read as an ExpressionList.
        if (const auto* set = std::get_if<SetExpression>(&index)) {
            out_ += "SetExpression(";
            list(set->elements);
        } else {
            out_ += "ExpressionList(";
            list(std::get<ExpressionList>(index).expressions);
        }
        out_ += ')';
    }

    void indexed_identifier(const IndexedIdentifier& v) {
        out_ += "IndexedIdentifier { identifier: " + debug_text(v.identifier) + ", indexes: [";
        for (std::size_t i = 0; i < v.indexes.size() && !full(); ++i) {
            if (i > 0) out_ += ", ";
            index(v.indexes[i]);
        }
        out_ += "] }";
    }

    // Writes the heads of a chain top down, its innermost operand, then the
    // tails bottom up: what the recursive form writes, in one loop each way.
    template <typename Node, typename Head, typename Tail>
    void chain(const Node& top, Box<TExpr> Node::*inner, Head head, Tail tail) {
        // Recursing down a long left-nested chain would take a stack frame per link. The loop
        // keeps recursion for right operands and indexes only, and links records the nodes so
        // their tails can be written in reverse.
        std::vector<const Node*> links;
        const TExpr* bottom = nullptr;
        for (const Node* link = &top; link != nullptr && !full();) {
            links.push_back(link);
            head(*link);
            bottom = &*(link->*inner);
            link = std::get_if<Node>(&bottom->expression);
        }
        // bottom is set on the first pass, which always runs because expression() checked full()
        // before dispatching here.
        expression(*bottom);
        for (auto link = links.rbegin(); link != links.rend() && !full(); ++link) tail(**link);
    }

    void write(const Literal& v) { out_ += "Literal(" + literal_text(v) + ")"; }
    void write(const BinaryExpr& v) {
        // For (a+b)+c this writes the BinaryExpr head with left twice, then a, then the tails ",
        // right: b }" and ", right: c }" in that order.
        chain(
            v, &BinaryExpr::left,
            [this](const BinaryExpr& link) { out_ += "BinaryExpr { op: " + debug_text(link.op) + ", left: "; },
            [this](const BinaryExpr& link) {
                out_ += ", right: ";
                expression(*link.right);
                out_ += " }";
            });
    }
    void write(const UnaryExpr& v) {
        out_ += "UnaryExpr { op: Minus, operand: ";
        expression(*v.operand);
        out_ += " }";
    }
    void write(const Cast& v) {
        out_ += "Cast { operand: ";
        expression(*v.operand);
        out_ += ", typ: " + debug_text(v.typ) + " }";
    }
    void write(const Identifier& v) { out_ += "Identifier(" + debug_text(v.symbol) + ")"; }
    void write(const HardwareQubit& v) { out_ += "HardwareQubit(\"" + v.name + "\")"; }
    void write(const IndexExpression& v) {
        // Here collection is the nested side: a[1][2] writes both heads, then a, then the index
        // tails for 1 and then 2.
        chain(
            v, &IndexExpression::collection,
            [this](const IndexExpression&) { out_ += "IndexExpression { collection: "; },
            [this](const IndexExpression& link) {
                out_ += ", index: ";
                index(link.index);
                out_ += " }";
            });
    }
    void write(const IndexedIdentifier& v) { indexed_identifier(v); }
    void write(const GateOperand& v) {
        out_ += "GateOperand(";
        // A GateOperand holds an Identifier, a HardwareQubit or an IndexedIdentifier; the last is
        // assumed when the first two don't match.
        if (const auto* id = std::get_if<Identifier>(&v.operand)) write(*id);
        else if (const auto* hw = std::get_if<HardwareQubit>(&v.operand)) write(*hw);
        else indexed_identifier(std::get<IndexedIdentifier>(v.operand));
        out_ += ')';
    }
    void write(const Return& v) {
        out_ += "Return(";
        optional(v.value);
        out_ += ')';
    }
    void write(const Call& v) {
        out_ += "Call { name: " + debug_text(v.name) + ", arguments: ";
        list(v.arguments);
        out_ += " }";
    }
    void write(const MeasureExpression& v) {
        out_ += "MeasureExpression { operand: ";
        expression(*v.operand);
        out_ += " }";
    }
    void write(const SetExpression& v) {
        out_ += "SetExpression(";
        list(v.elements);
        out_ += ')';
    }
    void write(const RangeExpression& v) {
        out_ += "RangeExpression { start: ";
        optional(v.start);
        out_ += ", step: ";
        optional(v.step);
        out_ += ", stop: ";
        optional(v.stop);
        out_ += " }";
    }
};

}  // namespace

std::string debug_text(const Type& type) {
    std::string text(type_keyword(type.kind));
    // Gate types return early, e.g. gate(1 params, 2 qubits), so their is_const is not shown.
    if (type.kind == TypeKind::Gate) {
        return text + "(" + std::to_string(type.gate_params) + " params, " + std::to_string(type.gate_qubits) +
               " qubits)";
    }
    if (type.kind == TypeKind::Array) {
        text += "[" + std::string(type_keyword(type.element));
        if (type.width) text += "[" + std::to_string(*type.width) + "]";
        // substr(1) drops the opening bracket so the dimensions share the type's bracket; e.g.
        // element int, width 32, dims {2, 3} gives array[int[32], 2, 3].
        return text + ", " + bracketed(type.dims).substr(1);
    }
    // For complex the width belongs to its float component, e.g. width 64 gives
    // complex[float[64]]; other kinds give e.g. int[32].
    if (type.width) text += type.kind == TypeKind::Complex ? "[float[" + std::to_string(*type.width) + "]]"
                                                           : "[" + std::to_string(*type.width) + "]";
    if (!type.dims.empty()) text += bracketed(type.dims);
    return type.is_const ? "const " + text : text;
}

std::string debug_text(const BinaryOp& op) {
    // Names are looked up by the arithmetic kind's underlying value, so this table's order follows
    // that enum's order. Only Eq and Neq are told apart for comparisons.
    static constexpr std::string_view kArith[] = {"Add", "Sub", "Mul", "Div", "Mod", "Rem", "Shl", "Shr", "BitXOr", "BitAnd"};
    if (const auto* arith = std::get_if<ArithOp>(&op)) {
        return "ArithOp(" + std::string(kArith[static_cast<int>(arith->kind)]) + ")";
    }
    if (const auto* cmp = std::get_if<CmpOp>(&op)) return cmp->kind == CmpKind::Eq ? "CmpOp(Eq)" : "CmpOp(Neq)";
    return "ConcatenationOp";
}

std::string debug_text(const Expression& expression) {
    // Each call uses its own writer and buffer, so the length bound applies to each dump
    // separately.
    std::string text;
    ExpressionWriter writer(text);
    writer.expression(expression);
    writer.finish();
    return text;
}

std::string debug_text(const TExpr& expression) { return debug_text(expression.expression); }

}  // namespace palvek::qasm3

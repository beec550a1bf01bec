/*
 * Turns syntax-tree expressions and type specs into typed analysed expressions (TExpr) and Types
 * for the Analyzer. `expression` dispatches on the syntax variant to `literal`, `unary`, `binary`,
 * `index` and the gate-operand helpers, and each of these calls back into `expression` for its
 * sub-expressions. Chains of binary operators and of index operators are walked in a loop along
 * their left spine, so a long flat chain does not use stack. Constructs the analyser does not
 * support are reported through `unsupported`, but they still yield a TExpr and their
 * sub-expressions are still analysed. Names go through `resolve` or `lookup` against the
 * Analyzer's shared scopes.
 */
#include <limits>
#include <utility>

#include "analyzer.hpp"
#include "overloaded.hpp"
#include "literals.hpp"

namespace palvek::qasm3::detail {

namespace {

// The four integer bases. Imaginary, timing and float literals are excluded, which is why only
// these take a minus into the literal or serve as a size.
bool is_integer_literal(syntax::LiteralKind kind) {
    return kind == syntax::LiteralKind::BinaryInt || kind == syntax::LiteralKind::OctalInt ||
           kind == syntax::LiteralKind::DecimalInt || kind == syntax::LiteralKind::HexInt;
}

// A literal written as it stands, not in parentheses.
const syntax::Literal* bare_literal(const syntax::Expr& e) {
    // A parenthesized literal yields nullptr, so `-(5)` becomes a UnaryExpr minus over the literal
    // rather than a negative literal.
    return e.parenthesized ? nullptr : std::get_if<syntax::Literal>(&e.kind);
}

// Used only for the message about operators that `analysed_operator` cannot map. The operators it
// does map, and any other, fall to "?".
std::string_view operator_spelling(syntax::BinaryOp op) {
    switch (op) {
        case syntax::BinaryOp::Power: return "**";
        case syntax::BinaryOp::Mod: return "%";
        case syntax::BinaryOp::Shl: return "<<";
        case syntax::BinaryOp::Shr: return ">>";
        case syntax::BinaryOp::Less: return "<";
        case syntax::BinaryOp::Greater: return ">";
        case syntax::BinaryOp::LessEqual: return "<=";
        case syntax::BinaryOp::GreaterEqual: return ">=";
        case syntax::BinaryOp::BitAnd: return "&";
        case syntax::BinaryOp::BitXor: return "^";
        case syntax::BinaryOp::BitOr: return "|";
        case syntax::BinaryOp::LogicalAnd: return "&&";
        case syntax::BinaryOp::LogicalOr: return "||";
        default: return "?";
    }
}

// Only these seven operators are analysed. A nullopt makes `binary_link` report the operator and
// keep just the left operand.
std::optional<BinaryOp> analysed_operator(syntax::BinaryOp op) {
    switch (op) {
        case syntax::BinaryOp::Add: return ArithOp{ArithKind::Add};
        case syntax::BinaryOp::Sub: return ArithOp{ArithKind::Sub};
        case syntax::BinaryOp::Mul: return ArithOp{ArithKind::Mul};
        case syntax::BinaryOp::Div: return ArithOp{ArithKind::Div};
        case syntax::BinaryOp::Equal: return CmpOp{CmpKind::Eq};
        case syntax::BinaryOp::NotEqual: return CmpOp{CmpKind::Neq};
        case syntax::BinaryOp::Concatenate: return ConcatenationOp{};
        default: return std::nullopt;
    }
}

// Float literals have this type, and so does any arithmetic with a float on either side.
Type float64() { return Type{TypeKind::Float, 64}; }

}  // namespace

// Analyses the list in order, so messages come out in source order.
std::vector<TExpr> Analyzer::expressions(const std::vector<syntax::Expr>& list) {
    std::vector<TExpr> result;
    result.reserve(list.size());
    for (const auto& e : list) result.push_back(expression(e));
    return result;
}

TExpr Analyzer::expression(const syntax::Expr& e) {
    const Position position = e.position;
    // When the stack is nearly used up, a placeholder with a default Type is returned and no child
    // is visited. This ends the recursion while letting callers carry on.
    if (out_of_stack(position)) return TExpr{Literal{IntLiteral{}}, Type{}};
    // Range parts may be absent; an absent part stays nullopt instead of being analysed.
    auto optional_expression = [this](const std::optional<Box<syntax::Expr>>& part) -> std::optional<Box<TExpr>> {
        if (!part) return std::nullopt;
        return Box<TExpr>(expression(**part));
    };
    return std::visit(
        Overloaded{
            [&](const syntax::Literal& v) { return literal(v, position, false); },
            [&](const syntax::Identifier& v) {
                // The type is read from `ref` before `ref` is moved into the Identifier node.
                SymbolRef ref = resolve(v.name, position);
                Type type = type_of(ref);
                return TExpr{Identifier{std::move(ref)}, std::move(type)};
            },
            [&](const syntax::HardwareQubit& v) {
                return TExpr{HardwareQubit{std::string(v.name)}, Type{TypeKind::HardwareQubit}};
            },
            [&](const syntax::Unary& v) { return unary(v, position); },
            [&](const syntax::Binary& v) { return binary(v, position); },
            [&](const syntax::Range& v) {
                // The analysed range keeps the syntax order: start, step, stop.
                RangeExpression range{optional_expression(v.start), optional_expression(v.step),
                                      optional_expression(v.stop)};
                return TExpr{std::move(range), Type{TypeKind::Range}};
            },
            [&](const syntax::Set& v) { return TExpr{SetExpression{expressions(v.elements)}, Type{TypeKind::Set}}; },
            [&](const syntax::ArrayLiteral& v) {
                // The construct is reported, yet its elements are still analysed, so names inside
                // them are resolved.
                unsupported("array literal", position);
                return TExpr{Literal{ArrayLiteral{expressions(v.elements)}}, Type{TypeKind::Array}};
            },
            [&](const syntax::Index& v) { return index(v); },
            [&](const syntax::Cast& v) {
                Type target = type(v.type, position);
                return TExpr{Cast{expression(*v.operand), target}, target};
            },
            [&](const syntax::Call& v) {
                unsupported("call of " + quoted(v.name.text), position);
                // Uses `lookup`, which takes no position, instead of `resolve`. The call gets the
                // default Type.
                return TExpr{Call{lookup(v.name.text), expressions(v.arguments)}, Type{}};
            },
            [&](const syntax::DurationOf& v) {
                unsupported("durationof", position);
                // The body is analysed in a scope of its own, and a placeholder duration literal
                // stands for the result.
                scoped(v.body);
                return TExpr{Literal{TimingIntLiteral{}}, Type{TypeKind::Duration}};
            },
            [&](const syntax::Measure& v) {
                return TExpr{MeasureExpression{gate_operand(v.operand)}, Type{TypeKind::Bit}};
            },
        },
        e.kind);
}

TExpr Analyzer::literal(const syntax::Literal& l, Position position, bool negated) {
    using syntax::LiteralKind;
    // A value wider than 128 bits is reported and becomes 0. The second field is false when
    // negated, so `-3` gives IntLiteral{3, false}.
    auto integer = [&](LiteralKind kind, std::string_view text) {
        const auto value = integer_value(kind, text);
        if (!value) unsupported("integer literal " + std::string(text) + " wider than 128 bits", position);
        return IntLiteral{value.value_or(0), !negated};
    };
    // A negation is written as a leading minus in the text, so `-2.5` gives a FloatLiteral whose
    // text starts with "-".
    auto floating = [&](std::string_view text) {
        std::string value = negated ? "-" : "";
        value += shortest_float_text(text);
        return FloatLiteral{std::move(value)};
    };
    switch (l.kind) {
        case LiteralKind::Float: return TExpr{Literal{floating(l.text)}, float64()};
        // The number part of an imaginary literal is either float text or a decimal integer. A
        // decimal integer goes through the same 128-bit check as other integers.
        case LiteralKind::Imaginary: {
            const std::string_view number = imaginary_number(l.text);
            if (is_float_text(number)) return TExpr{Literal{ImaginaryFloatLiteral{floating(number)}}, Type{TypeKind::Complex}};
            return TExpr{Literal{ImaginaryIntLiteral{integer(LiteralKind::DecimalInt, number)}}, Type{TypeKind::Complex}};
        }
        // Timing literals split into number and unit the same way. The unit is kept as it is,
        // whether the number is integer or float.
        case LiteralKind::Timing: {
            const TimingParts parts = split_timing(l.text);
            if (is_float_text(parts.number)) {
                return TExpr{Literal{TimingFloatLiteral{floating(parts.number), parts.unit}}, Type{TypeKind::Duration}};
            }
            return TExpr{Literal{TimingIntLiteral{integer(LiteralKind::DecimalInt, parts.number), parts.unit}},
                         Type{TypeKind::Duration}};
        }
        // True only when the text is exactly "true".
        case LiteralKind::Bool: return TExpr{Literal{BoolLiteral{l.text == "true"}}, Type{TypeKind::Bool}};
        // Only '0' and '1' characters are kept, so for example text "1_01" gives bits "101" and a
        // single dimension of 3.
        case LiteralKind::Bitstring: {
            std::string bits;
            for (const char c : l.text) {
                if (c == '0' || c == '1') bits.push_back(c);
            }
            Type type{TypeKind::BitArray};
            type.dims.push_back(static_cast<std::uint32_t>(bits.size()));
            return TExpr{Literal{BitStringLiteral{std::move(bits)}}, std::move(type)};
        }
        // The remaining kinds are the integer bases, parsed according to their own kind.
        default: return TExpr{Literal{integer(l.kind, l.text)}, Type{TypeKind::Int}};
    }
}

TExpr Analyzer::unary(const syntax::Unary& u, Position position) {
    // `~` and `!` are reported, and the operand is returned without the operator, keeping the
    // operand's type.
    if (u.op == syntax::UnaryOp::BitNot || u.op == syntax::UnaryOp::LogicalNot) {
        unsupported(std::string("unary operator '") + (u.op == syntax::UnaryOp::BitNot ? "~" : "!") + "'", position);
        return expression(*u.operand);
    }
    // A minus written directly before a number belongs to the literal.
    if (const auto* l = bare_literal(*u.operand)) {
        // `-3` becomes IntLiteral{3, false} and `-2.5` a FloatLiteral "-2.5". A minus before any
        // other literal kind is reported and dropped.
        if (is_integer_literal(l->kind) || l->kind == syntax::LiteralKind::Float) return literal(*l, position, true);
        unsupported("minus before a non-numeric literal", position);
        return expression(*u.operand);
    }
    TExpr operand = expression(*u.operand);
    // The type is copied before the operand is moved into the node.
    Type type = operand.ty;
    return TExpr{UnaryExpr{UnaryOp::Minus, std::move(operand)}, std::move(type)};
}

// A flat chain such as 1+1+...+1 is a left-deep tree as tall as it is long:
// its left spine is walked in a loop, innermost link first, so that only
// true nesting (parentheses, operands on the right) costs stack.
TExpr Analyzer::binary(const syntax::Binary& b, Position position) {
    // A left operand that is not itself binary means a single link, with no spine to walk.
    const syntax::Expr* bottom = &*b.left;
    if (!std::holds_alternative<syntax::Binary>(bottom->kind)) return binary_link(expression(*bottom), b, position);
    // For `((1+2)+3)+4`, with `b` the `+4` link, the spine is [`(1+2)+3`, `1+2`] and the bottom is
    // `1`. Walking the spine in reverse applies `+2`, then `+3`, then `b`'s `+4`.
    std::vector<const syntax::Expr*> spine;  // links below `b`, top down
    while (std::holds_alternative<syntax::Binary>(bottom->kind)) {
        spine.push_back(bottom);
        bottom = &*std::get<syntax::Binary>(bottom->kind).left;
    }
    TExpr result = expression(*bottom);
    for (auto link = spine.rbegin(); link != spine.rend(); ++link) {
        result = binary_link(std::move(result), std::get<syntax::Binary>((*link)->kind), (*link)->position);
    }
    return binary_link(std::move(result), b, position);
}

// One link of a chain, its left operand already analysed.
TExpr Analyzer::binary_link(TExpr left, const syntax::Binary& b, Position position) {
    // The right operand is analysed before the operator is checked, so the names on the right of
    // an unsupported operator are still resolved.
    TExpr right = expression(*b.right);
    const auto op = analysed_operator(b.op);
    if (!op) {
        unsupported("operator '" + std::string(operator_spelling(b.op)) + "'", position);
        // The result is the left operand alone, with the left operand's type.
        return left;
    }
    // Comparisons are Bool. Otherwise a float on either side gives float64, and anything else
    // takes the left type, so `int + uint` has the int's type.
    Type type;
    if (std::holds_alternative<CmpOp>(*op)) type.kind = TypeKind::Bool;
    else if (left.ty.kind == TypeKind::Float || right.ty.kind == TypeKind::Float) type = float64();
    else type = left.ty;
    return TExpr{BinaryExpr{*op, std::move(left), std::move(right)}, std::move(type)};
}

// a[0][1]...: a chain of index operators, walked like a chain of operators.
TExpr Analyzer::index(const syntax::Index& v) {
    // Unlike `binary`, the spine starts with `v` itself, and each level takes its element type
    // from the level below.
    std::vector<const syntax::Index*> spine{&v};  // top down
    const syntax::Expr* bottom = &*v.collection;
    while (const auto* inner = std::get_if<syntax::Index>(&bottom->kind)) {
        spine.push_back(inner);
        bottom = &*inner->collection;
    }
    TExpr result = expression(*bottom);
    for (auto link = spine.rbegin(); link != spine.rend(); ++link) {
        Type element;
        // Indexing a QubitArray gives Qubit and a BitArray gives Bit; anything else gets a default
        // Type. So in `q[0][1]` on a qubit register, the second index sees a Qubit and yields a
        // default Type.
        if (result.ty.kind == TypeKind::QubitArray) element.kind = TypeKind::Qubit;
        if (result.ty.kind == TypeKind::BitArray) element.kind = TypeKind::Bit;
        result = TExpr{IndexExpression{std::move(result), index_operator((*link)->index)}, std::move(element)};
    }
    return result;
}

IndexOperator Analyzer::index_operator(const syntax::IndexOperator& index) {
    // The index is either a set or a plain expression list; any content that is not a set is read
    // as the list.
    if (const auto* set = std::get_if<syntax::Set>(&index.content)) return SetExpression{expressions(set->elements)};
    return ExpressionList{expressions(std::get<std::vector<syntax::Expr>>(index.content))};
}

std::vector<TExpr> Analyzer::gate_operands(const std::vector<syntax::GateOperand>& operands) {
    std::vector<TExpr> result;
    result.reserve(operands.size());
    for (const auto& operand : operands) result.push_back(gate_operand(operand));
    return result;
}

TExpr Analyzer::gate_operand(const syntax::GateOperand& operand) {
    // Hardware qubits need no lookup in scope.
    if (const auto* hardware = std::get_if<syntax::HardwareQubit>(&operand.operand)) {
        return TExpr{GateOperand{HardwareQubit{std::string(hardware->name)}}, Type{TypeKind::HardwareQubit}};
    }
    const auto& indexed = std::get<syntax::IndexedIdentifier>(operand.operand);
    // Resolved at the name's own position, while type errors below point at the whole operand.
    SymbolRef ref = resolve(indexed.name.text, indexed.name.position);
    const TypeKind kind = type_of(ref).kind;
    if (indexed.indexes.empty()) {
        // Checked only when `ref` is set, so an unresolved name gets no type message here.
        if (ref && kind != TypeKind::Qubit && kind != TypeKind::QubitArray && kind != TypeKind::HardwareQubit) {
            semantic_error(SemanticErrorKind::NotAQubitOperand,
                           quoted(indexed.name.text) + " is not a qubit or qubit register", operand.position);
        }
        Type type = type_of(ref);
        return TExpr{GateOperand{Identifier{std::move(ref)}}, std::move(type)};
    }
    // Any index needs a qubit register, so indexing a single qubit is reported. The result is
    // typed Qubit whatever the number of indexes.
    if (ref && kind != TypeKind::QubitArray) {
        semantic_error(SemanticErrorKind::IndexedNonRegister,
                       quoted(indexed.name.text) + " is indexed but is not a qubit register", operand.position);
    }
    std::vector<IndexOperator> indexes;
    for (const auto& index : indexed.indexes) indexes.push_back(index_operator(index));
    return TExpr{GateOperand{IndexedIdentifier{std::move(ref), std::move(indexes)}}, Type{TypeKind::Qubit}};
}

std::optional<std::uint32_t> Analyzer::size_designator(const std::optional<Box<syntax::Expr>>& designator,
                                                       std::string_view what, Position position) {
    // An absent designator leaves the size or width unset.
    if (!designator) return std::nullopt;
    const syntax::Expr& e = **designator;
    const auto* l = bare_literal(e);
    // A non-literal designator is still analysed for its names. Only a qubit register size is
    // reported as unsupported; for other kinds the size is just left unset.
    if (!l || !is_integer_literal(l->kind)) {
        expression(e);
        if (what == "qubit register size") unsupported("qubit register size that is not an integer literal", position);
        return std::nullopt;
    }
    const auto value = integer_value(l->kind, l->text);
    // Both a value over 128 bits (nullopt) and one of 2^32 or more are reported. For example,
    // 4294967295 is accepted and 4294967296 is rejected.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
        unsupported(std::string(what) + " " + std::string(l->text) + " of 2^32 or more", position);
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

Type Analyzer::type(const syntax::TypeSpec& spec, Position position) {
    using syntax::TypeName;
    // Without a designator the single kind is used. With one, the array kind is used, and the size
    // is added to `dims` only when `size_designator` accepts it, so a rejected size leaves an
    // array with no dimensions.
    auto sized = [&](TypeKind single, TypeKind array, std::string_view what) {
        if (!spec.designator) return Type{single};
        Type result{array};
        if (const auto size = size_designator(spec.designator, what, position)) result.dims.push_back(*size);
        return result;
    };
    // The width stays nullopt when the designator is absent, not an integer literal, or too large.
    auto with_width = [&](TypeKind kind) {
        Type result{kind};
        result.width = size_designator(spec.designator, "type width", position);
        return result;
    };
    switch (spec.name) {
        case TypeName::Bit: return sized(TypeKind::Bit, TypeKind::BitArray, "bit register size");
        case TypeName::Creg: return sized(TypeKind::Bit, TypeKind::BitArray, "bit register size");
        case TypeName::Qubit: return sized(TypeKind::Qubit, TypeKind::QubitArray, "qubit register size");
        case TypeName::Qreg: return sized(TypeKind::Qubit, TypeKind::QubitArray, "qubit register size");
        case TypeName::Int: return with_width(TypeKind::Int);
        case TypeName::UInt: return with_width(TypeKind::UInt);
        case TypeName::Float: return with_width(TypeKind::Float);
        case TypeName::Angle: return with_width(TypeKind::Angle);
        case TypeName::Bool: return Type{TypeKind::Bool};
        case TypeName::Duration: return Type{TypeKind::Duration};
        case TypeName::Stretch: return Type{TypeKind::Stretch};
        case TypeName::Void: return Type{TypeKind::Void};
        case TypeName::Complex: {
            Type result{TypeKind::Complex};
            // The width comes from the element type, so complex over float[32] gets width 32.
            if (spec.element) result.width = type(**spec.element, position).width;
            return result;
        }
        // Reported as unsupported but still typed. The dimension expressions are analysed only so
        // their names are resolved; their values are not stored in the Type.
        case TypeName::Array:
        case TypeName::ArrayReference: {
            unsupported("array type", position);
            Type result{TypeKind::Array};
            if (spec.element) {
                const Type element = type(**spec.element, position);
                result.element = element.kind;
                result.width = element.width;
            }
            for (const auto& dim : spec.dims) expression(dim);
            if (spec.dim_count) expression(**spec.dim_count);
            return result;
        }
    }
    // Reached only for a TypeName that none of the cases handle; it yields a default Type.
    return Type{};
}

}  // namespace palvek::qasm3::detail

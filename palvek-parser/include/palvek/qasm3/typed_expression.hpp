#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "palvek/qasm3/box.hpp"
#include "palvek/qasm3/symbols.hpp"

namespace palvek::qasm3 {

struct TExpr;

// ---- literals -------------------------------------------------------------

struct BoolLiteral {
    bool value = false;
    friend bool operator==(const BoolLiteral&, const BoolLiteral&) = default;
};

// The magnitude of an integer literal; `sign` is false when a minus was
// written directly before the literal ("-2" is folded into the literal).
struct IntLiteral {
    unsigned __int128 value = 0;
    bool sign = true;
    friend bool operator==(const IntLiteral&, const IntLiteral&) = default;
};

// The shortest plain decimal (no exponent, no separators) that reads back as
// the literal's double, "inf" when it overflows, with "-" in front when a
// minus was written directly before the literal.
struct FloatLiteral {
    std::string value;
    friend bool operator==(const FloatLiteral&, const FloatLiteral&) = default;
};

struct ImaginaryIntLiteral {
    IntLiteral value;
    friend bool operator==(const ImaginaryIntLiteral&, const ImaginaryIntLiteral&) = default;
};

struct ImaginaryFloatLiteral {
    FloatLiteral value;
    friend bool operator==(const ImaginaryFloatLiteral&, const ImaginaryFloatLiteral&) = default;
};

// The digits between the quotes, separators removed: "0101".
struct BitStringLiteral {
    std::string bits;
    friend bool operator==(const BitStringLiteral&, const BitStringLiteral&) = default;
};

enum class TimeUnit : std::uint8_t { Dt, Ns, Us, Ms, S };

struct TimingIntLiteral {
    IntLiteral value;
    TimeUnit unit = TimeUnit::Dt;
    friend bool operator==(const TimingIntLiteral&, const TimingIntLiteral&) = default;
};

struct TimingFloatLiteral {
    FloatLiteral value;
    TimeUnit unit = TimeUnit::Dt;
    friend bool operator==(const TimingFloatLiteral&, const TimingFloatLiteral&) = default;
};

struct ArrayLiteral {
    std::vector<TExpr> elements;
    friend bool operator==(const ArrayLiteral&, const ArrayLiteral&) = default;
};

using Literal = std::variant<BoolLiteral, IntLiteral, FloatLiteral, ImaginaryIntLiteral, ImaginaryFloatLiteral,
                             BitStringLiteral, TimingIntLiteral, TimingFloatLiteral, ArrayLiteral>;

// ---- operators ------------------------------------------------------------

enum class ArithKind : std::uint8_t { Add, Sub, Mul, Div, Mod, Rem, Shl, Shr, BitXOr, BitAnd };
struct ArithOp {
    ArithKind kind = ArithKind::Add;
    friend bool operator==(ArithOp, ArithOp) = default;
};

enum class CmpKind : std::uint8_t { Eq, Neq };
struct CmpOp {
    CmpKind kind = CmpKind::Eq;
    friend bool operator==(CmpOp, CmpOp) = default;
};

struct ConcatenationOp {
    friend bool operator==(ConcatenationOp, ConcatenationOp) = default;
};

using BinaryOp = std::variant<ArithOp, CmpOp, ConcatenationOp>;

// "ArithOp(Mod)", "CmpOp(Eq)", "ConcatenationOp".
std::string debug_text(const BinaryOp& op);

enum class UnaryOp : std::uint8_t { Minus };

// ---- expression kinds -----------------------------------------------------

struct BinaryExpr {
    BinaryOp op;
    Box<TExpr> left;
    Box<TExpr> right;
    friend bool operator==(const BinaryExpr&, const BinaryExpr&) = default;
};

struct UnaryExpr {
    UnaryOp op = UnaryOp::Minus;
    Box<TExpr> operand;
    friend bool operator==(const UnaryExpr&, const UnaryExpr&) = default;
};

struct Cast {
    Box<TExpr> operand;
    Type typ;
    friend bool operator==(const Cast&, const Cast&) = default;
};

struct Identifier {
    SymbolRef symbol;
    friend bool operator==(const Identifier&, const Identifier&) = default;
};

// The identifier text as written, "$0".
struct HardwareQubit {
    std::string name;
    friend bool operator==(const HardwareQubit&, const HardwareQubit&) = default;
};

// Braces: {0, 2, 5}.
struct SetExpression {
    std::vector<TExpr> elements;
    friend bool operator==(const SetExpression&, const SetExpression&) = default;
};

// One bracket pair with comma-separated entries: [1, 2:4].
struct ExpressionList {
    std::vector<TExpr> expressions;
    friend bool operator==(const ExpressionList&, const ExpressionList&) = default;
};

using IndexOperator = std::variant<SetExpression, ExpressionList>;

// start:step:stop, any part may be left out ("a[:]", "0:2").
struct RangeExpression {
    std::optional<Box<TExpr>> start;
    std::optional<Box<TExpr>> step;
    std::optional<Box<TExpr>> stop;
    friend bool operator==(const RangeExpression&, const RangeExpression&) = default;
};

// An indexed value inside a classical expression: b[0], a[1:3].
struct IndexExpression {
    Box<TExpr> collection;
    IndexOperator index;
    friend bool operator==(const IndexExpression&, const IndexExpression&) = default;
};

// A named register or variable followed by index operators: q[0], q[1][2].
struct IndexedIdentifier {
    SymbolRef identifier;
    std::vector<IndexOperator> indexes;
    friend bool operator==(const IndexedIdentifier&, const IndexedIdentifier&) = default;
};

// An operand of a quantum instruction.
struct GateOperand {
    std::variant<Identifier, HardwareQubit, IndexedIdentifier> operand;
    friend bool operator==(const GateOperand&, const GateOperand&) = default;
};

struct Return {
    std::optional<Box<TExpr>> value;
    friend bool operator==(const Return&, const Return&) = default;
};

struct Call {
    SymbolRef name;
    std::vector<TExpr> arguments;
    friend bool operator==(const Call&, const Call&) = default;
};

struct MeasureExpression {
    Box<TExpr> operand;  // a GateOperand
    friend bool operator==(const MeasureExpression&, const MeasureExpression&) = default;
};

using Expression = std::variant<Literal, BinaryExpr, UnaryExpr, Cast, Identifier, HardwareQubit, IndexExpression,
                                IndexedIdentifier, GateOperand, Return, Call, MeasureExpression, SetExpression,
                                RangeExpression>;

// A typed expression. Consumers read `expression`; `ty` is what the analysis
// inferred (Undefined where it could not).
struct TExpr {
    Expression expression;
    Type ty;
    friend bool operator==(const TExpr&, const TExpr&) = default;
};

// For Box: the child that continues a chain, moved out of `e`.
inline std::unique_ptr<TExpr> detach_chain_link(TExpr& e) {
    if (auto* binary = std::get_if<BinaryExpr>(&e.expression)) return std::move(binary->left).release();
    if (auto* index = std::get_if<IndexExpression>(&e.expression)) return std::move(index->collection).release();
    if (auto* unary = std::get_if<UnaryExpr>(&e.expression)) return std::move(unary->operand).release();
    if (auto* cast = std::get_if<Cast>(&e.expression)) return std::move(cast->operand).release();
    return nullptr;
}

// A structured dump: the kind's name followed by its fields, recursively,
// e.g. "BinaryExpr { op: ArithOp(Add), left: Literal(Int { value: 1, sign: true }), right: ... }".
std::string debug_text(const Expression& expression);
std::string debug_text(const TExpr& expression);

}  // namespace palvek::qasm3

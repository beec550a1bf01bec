#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvek/qasm3/box.hpp"
#include "palvek/qasm3/lexer.hpp"

// The syntax tree of an OpenQASM 3 text: what was written, before any name
// is resolved. Texts are views of the source spelling, so the source text
// must outlive the tree; copying them would cost a string per token.
namespace palvek::qasm3::syntax {

struct Expr;
struct Stmt;

struct Name {
    std::string_view text;
    Position position;
};

// ---- types ----------------------------------------------------------------

enum class TypeName : std::uint8_t {
    Bit, Int, UInt, Float, Angle, Bool, Duration, Stretch, Complex,
    Array,           // array[scalar, dims...]
    ArrayReference,  // readonly/mutable array[scalar, dims... | #dim = n]
    Qubit, Qreg, Creg, Void,
};

struct TypeSpec {
    TypeName name = TypeName::Bit;
    // No member initialisers here: they would need Expr complete.
    std::optional<Box<Expr>> designator;   // width, register size
    std::optional<Box<TypeSpec>> element;  // complex[float[32]], array[int[8], ...]
    std::vector<Expr> dims;                // array dimensions
    std::optional<Box<Expr>> dim_count;    // #dim = n
    bool is_mutable = false;              // mutable array reference

    static TypeSpec of(TypeName name);  // defined below, where Expr is complete
};

// ---- expressions ----------------------------------------------------------

enum class LiteralKind : std::uint8_t {
    BinaryInt, OctalInt, DecimalInt, HexInt, Float, Imaginary, Timing, Bool, Bitstring,
};

// Any literal token, kept as written.
struct Literal {
    LiteralKind kind;
    std::string_view text;
};

struct Identifier {
    std::string_view name;
};

struct HardwareQubit {
    std::string_view name;
};

enum class UnaryOp : std::uint8_t { Minus, BitNot, LogicalNot };

struct Unary {
    UnaryOp op;
    Box<Expr> operand;
};

enum class BinaryOp : std::uint8_t {
    Power, Mul, Div, Mod, Add, Sub, Shl, Shr, Less, Greater, LessEqual, GreaterEqual, Equal, NotEqual,
    BitAnd, BitXor, BitOr, LogicalAnd, LogicalOr, Concatenate,
};

struct Binary {
    BinaryOp op;
    Box<Expr> left;
    Box<Expr> right;
};

struct Range {
    std::optional<Box<Expr>> start;
    std::optional<Box<Expr>> step;
    std::optional<Box<Expr>> stop;
};

// {a, b, c} in index operators and for loops.
struct Set {
    std::vector<Expr> elements;
};

// {a, {b, c}} in declarations.
struct ArrayLiteral {
    std::vector<Expr> elements;
};

// One bracket pair: a set, or a list of expressions and ranges.
struct IndexOperator {
    std::variant<Set, std::vector<Expr>> content;
};

struct Index {
    Box<Expr> collection;
    IndexOperator index;
};

struct Cast {
    TypeSpec type;
    Box<Expr> operand;
};

struct Call {
    Name name;
    std::vector<Expr> arguments;
};

struct DurationOf {
    std::vector<Stmt> body;
};

struct IndexedIdentifier {
    Name name;
    std::vector<IndexOperator> indexes;
};

struct GateOperand {
    std::variant<IndexedIdentifier, HardwareQubit> operand;
    Position position;
};

struct Measure {
    GateOperand operand;
};

struct Expr {
    std::variant<Literal, Identifier, HardwareQubit, Unary, Binary, Range, Set, ArrayLiteral, Index, Cast, Call,
                 DurationOf, Measure>
        kind;
    Position position;
    bool parenthesized = false;
};

// For Box: the child that continues a chain, moved out of `e`; defined
// below, where statements are complete.
inline std::unique_ptr<Expr> detach_chain_link(Expr& e);
inline std::unique_ptr<TypeSpec> detach_chain_link(TypeSpec& type);

// ---- statements -----------------------------------------------------------

struct Version { std::string_view number; };
struct Include { std::string_view path; };  // without its quotes
struct Pragma { std::string_view text; };

struct QuantumDeclaration {
    std::optional<Box<Expr>> size;
    Name name;
};

struct OldStyleDeclaration {
    bool quantum = false;  // qreg, else creg
    Name name;
    std::optional<Box<Expr>> size;
};

struct ClassicalDeclaration {
    TypeSpec type;
    Name name;
    std::optional<Box<Expr>> value;  // expression, array literal or measure
    bool is_const = false;
};

struct IoDeclaration {
    bool input = true;
    TypeSpec type;
    Name name;
};

struct Alias {
    Name name;
    Box<Expr> value;  // concatenations use BinaryOp::Concatenate
};

enum class AssignOp : std::uint8_t {
    Assign, Add, Sub, Mul, Div, BitAnd, BitOr, BitNot, BitXor, Shl, Shr, Mod, Power,
};

struct Assignment {
    IndexedIdentifier target;
    AssignOp op = AssignOp::Assign;
    Box<Expr> value;
};

struct ExpressionStatement {
    Expr expression;
};

struct GateDefinition {
    Name name;
    std::optional<std::vector<Name>> params;
    std::vector<Name> qubits;
    std::vector<Stmt> body;
};

struct ArgumentDefinition {
    TypeSpec type;
    Name name;
};

struct SubroutineDefinition {
    Name name;
    std::vector<ArgumentDefinition> arguments;
    std::optional<TypeSpec> return_type;
    std::vector<Stmt> body;
};

struct ExternDeclaration {
    Name name;
    std::vector<TypeSpec> arguments;
    std::optional<TypeSpec> return_type;
};

// A body written either as one statement or as a braced scope.
struct Body {
    std::vector<Stmt> statements;
};

struct If {
    Expr condition;
    Body then_body;
    std::optional<Body> else_body;
};

struct For {
    TypeSpec variable_type;
    Name variable;
    Expr iterable;  // a Set, a Range (written in brackets) or any expression
    Body body;
};

struct While {
    Expr condition;
    Body body;
};

struct SwitchCase {
    std::vector<Expr> labels;  // empty for default
    bool is_default = false;
    std::vector<Stmt> body;
};

struct Switch {
    Expr target;
    std::vector<SwitchCase> cases;
};

struct Break {};
struct Continue {};
struct End {};

struct Return {
    std::optional<Expr> value;  // expression or measure
};

struct Block {
    std::vector<Stmt> statements;
};

struct BoxStatement {
    std::optional<Expr> duration;
    std::vector<Stmt> body;
};

struct Barrier { std::vector<GateOperand> operands; };
struct Nop { std::vector<GateOperand> operands; };
struct Reset { GateOperand operand; };

struct MeasureArrow {
    GateOperand operand;
    std::optional<IndexedIdentifier> target;
};

struct Delay {
    Expr duration;
    std::vector<GateOperand> operands;
};

enum class ModifierKind : std::uint8_t { Inv, Pow, Ctrl, NegCtrl };

struct Modifier {
    ModifierKind kind = ModifierKind::Inv;
    std::optional<Expr> argument;
    Position position;
};

struct GateCall {
    std::vector<Modifier> modifiers;
    Name name;                // "gphase" for the global phase
    bool is_gphase = false;
    std::optional<std::vector<Expr>> params;
    std::optional<Box<Expr>> duration;
    std::vector<GateOperand> operands;
};

// cal, defcal and defcalgrammar: kept only as what they are.
struct Calibration {
    enum class Kind : std::uint8_t { Cal, Defcal, DefcalGrammar } kind = Kind::Cal;
};

struct Stmt {
    std::variant<Version, Include, Pragma, QuantumDeclaration, OldStyleDeclaration, ClassicalDeclaration, IoDeclaration,
                 Alias, Assignment, ExpressionStatement, GateDefinition, SubroutineDefinition, ExternDeclaration, If,
                 For, While, Switch, Break, Continue, End, Return, Block, BoxStatement, Barrier, Nop, Reset,
                 MeasureArrow, Delay, GateCall, Calibration>
        kind;
    Position position;
    std::vector<std::string_view> annotations{};
};

struct SyntaxError {
    std::string message;
    Position position;
};

inline TypeSpec TypeSpec::of(TypeName name) {
    TypeSpec type;
    type.name = name;
    return type;
}

inline std::unique_ptr<Expr> detach_chain_link(Expr& e) {
    if (auto* binary = std::get_if<Binary>(&e.kind)) return std::move(binary->left).release();
    if (auto* index = std::get_if<Index>(&e.kind)) return std::move(index->collection).release();
    if (auto* unary = std::get_if<Unary>(&e.kind)) return std::move(unary->operand).release();
    if (auto* cast = std::get_if<Cast>(&e.kind)) return std::move(cast->operand).release();
    return nullptr;
}

inline std::unique_ptr<TypeSpec> detach_chain_link(TypeSpec& type) {
    if (type.element) return std::move(*type.element).release();
    return nullptr;
}

struct Program {
    std::vector<Stmt> statements;
    std::vector<SyntaxError> errors;  // lexical and grammatical; empty when the text parses
};

}  // namespace palvek::qasm3::syntax

/*
 * Parses QASM 3 expressions and types: binary operators by precedence climbing, unary prefixes,
 * postfix index chains, primaries (literals, parentheses, calls, hardware qubits, durationof
 * blocks and casts), index operators, sets, ranges, gate operands and type specifications.
 * parse_expression reads a unary operand through parse_unary and passes it to parse_binary_rest,
 * which loops over operators of at least the requested precedence and recurses only for right
 * operands. parse_expression, parse_primary, parse_array_literal, parse_index_operator and
 * parse_type_if_present each hold a DepthGuard; when it fails they return a placeholder decimal
 * literal "0", an empty index or no type, so the caller can go on while the error is already
 * recorded. All token access goes through the shared Parser's peek, advance, accept and expect.
 */
#include <algorithm>
#include <utility>

#include "parser_core.hpp"

namespace palvek::qasm3::detail {

using namespace syntax;

namespace {

// One entry of the precedence table: a larger precedence binds tighter, and right_associative
// makes the right operand be parsed at the same level instead of one above it.
struct BinaryInfo {
    BinaryOp op;
    int precedence;
    bool right_associative;
};

// Unary sits between the multiplicative level (10) and power (12), so a unary operand parsed at 12
// takes only a ** chain: -a*b reads -a and then * continues as (-a)*b.
constexpr int kUnaryPrecedence = 11;
constexpr int kPowerPrecedence = 12;

// The language's precedence table, loosest first: || && | ^ & (== !=)
// (< > <= >=) (<< >>) (+ -) (* / %) unary **.
std::optional<BinaryInfo> binary_info(TokenKind kind) {
    // Any token that is not a binary operator gives nothing, which is what ends the loop in
    // parse_binary_rest.
    switch (kind) {
        case TokenKind::DoublePipe: return BinaryInfo{BinaryOp::LogicalOr, 1, false};
        case TokenKind::DoubleAmpersand: return BinaryInfo{BinaryOp::LogicalAnd, 2, false};
        case TokenKind::Pipe: return BinaryInfo{BinaryOp::BitOr, 3, false};
        case TokenKind::Caret: return BinaryInfo{BinaryOp::BitXor, 4, false};
        case TokenKind::Ampersand: return BinaryInfo{BinaryOp::BitAnd, 5, false};
        case TokenKind::EqualEqual: return BinaryInfo{BinaryOp::Equal, 6, false};
        case TokenKind::NotEqual: return BinaryInfo{BinaryOp::NotEqual, 6, false};
        case TokenKind::Less: return BinaryInfo{BinaryOp::Less, 7, false};
        case TokenKind::Greater: return BinaryInfo{BinaryOp::Greater, 7, false};
        case TokenKind::LessEqual: return BinaryInfo{BinaryOp::LessEqual, 7, false};
        case TokenKind::GreaterEqual: return BinaryInfo{BinaryOp::GreaterEqual, 7, false};
        case TokenKind::ShiftLeft: return BinaryInfo{BinaryOp::Shl, 8, false};
        case TokenKind::ShiftRight: return BinaryInfo{BinaryOp::Shr, 8, false};
        case TokenKind::Plus: return BinaryInfo{BinaryOp::Add, 9, false};
        case TokenKind::Minus: return BinaryInfo{BinaryOp::Sub, 9, false};
        case TokenKind::Asterisk: return BinaryInfo{BinaryOp::Mul, 10, false};
        case TokenKind::Slash: return BinaryInfo{BinaryOp::Div, 10, false};
        case TokenKind::Percent: return BinaryInfo{BinaryOp::Mod, 10, false};
        // Only ** is right-associative: in a**b**c the right operand is parsed at 12 again and
        // takes b**c, giving a**(b**c); a-b-c instead parses its right operand at 10, which stops
        // at the second '-', giving (a-b)-c.
        case TokenKind::DoubleAsterisk: return BinaryInfo{BinaryOp::Power, kPowerPrecedence, true};
        default: return std::nullopt;
    }
}

// Gives nothing for non-literal tokens; used both to build Literal nodes and by starts_expression.
std::optional<LiteralKind> literal_kind(TokenKind kind) {
    switch (kind) {
        case TokenKind::BinaryInteger: return LiteralKind::BinaryInt;
        case TokenKind::OctalInteger: return LiteralKind::OctalInt;
        case TokenKind::DecimalInteger: return LiteralKind::DecimalInt;
        case TokenKind::HexInteger: return LiteralKind::HexInt;
        case TokenKind::FloatLiteral: return LiteralKind::Float;
        case TokenKind::ImaginaryLiteral: return LiteralKind::Imaginary;
        case TokenKind::TimingLiteral: return LiteralKind::Timing;
        case TokenKind::BooleanLiteral: return LiteralKind::Bool;
        case TokenKind::BitstringLiteral: return LiteralKind::Bitstring;
        default: return std::nullopt;
    }
}

// These keywords may open a cast in expression position; qubit and the register keywords are not
// among them.
bool is_scalar_type_keyword(TokenKind kind) {
    switch (kind) {
        case TokenKind::Bit:
        case TokenKind::Int:
        case TokenKind::UInt:
        case TokenKind::Float:
        case TokenKind::Angle:
        case TokenKind::Bool:
        case TokenKind::Duration:
        case TokenKind::Stretch:
        case TokenKind::Complex:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Used by parse_range_after to decide whether an optional bound follows a colon; type keywords and
// array count because they start casts, while '{' and measure do not.
bool starts_expression(TokenKind kind) {
    return literal_kind(kind).has_value() || is_scalar_type_keyword(kind) || kind == TokenKind::Identifier ||
           kind == TokenKind::HardwareQubit || kind == TokenKind::LParen || kind == TokenKind::Minus ||
           kind == TokenKind::Tilde || kind == TokenKind::Exclamation || kind == TokenKind::Array ||
           kind == TokenKind::Durationof;
}

bool starts_type(TokenKind kind) { return is_scalar_type_keyword(kind) || kind == TokenKind::Array; }

// Chains of operators and of index operators are built in a loop here and
// walked in loops by every later pass, so only nesting is bounded.
Expr Parser::make(decltype(Expr::kind) kind, Position at) { return Expr{std::move(kind), at}; }

// The guard counts one level for this call and lives until the whole operator chain is read; when
// it fails the current token is left unconsumed.
Expr Parser::parse_expression(int min_precedence) {
    DepthGuard guard(*this);
    if (!guard.ok()) return Expr{Literal{LiteralKind::DecimalInt, "0"}, peek().position};
    return parse_binary_rest(parse_unary(), min_precedence);
}

// Takes no DepthGuard of its own; minimum precedence 1 accepts every binary operator.
Expr Parser::continue_expression(Expr left) { return parse_binary_rest(std::move(left), 1); }

// The Binary node takes the operator's position, not the left operand's; a left-associative chain
// grows in this loop rather than by recursion.
Expr Parser::parse_binary_rest(Expr left, int min_precedence) {
    while (true) {
        const auto info = binary_info(peek().kind);
        if (!info || info->precedence < min_precedence) return left;
        const Position at = advance().position;
        Expr right = parse_expression(info->right_associative ? info->precedence : info->precedence + 1);
        left = make(Binary{info->op, std::move(left), std::move(right)}, at);
    }
}

Expr Parser::parse_unary() {
    // Copied because parsing the operand may lex further tokens and move the token list.
    const Token token = peek();
    UnaryOp op;
    switch (token.kind) {
        case TokenKind::Minus: op = UnaryOp::Minus; break;
        case TokenKind::Tilde: op = UnaryOp::BitNot; break;
        case TokenKind::Exclamation: op = UnaryOp::LogicalNot; break;
        default: return parse_postfix(parse_primary());
    }
    const Position at = advance().position;
    // The operand takes only what binds tighter than a unary operator: -a**b is -(a**b).
    Expr operand = parse_expression(kUnaryPrecedence + 1);
    return make(Unary{op, std::move(operand)}, at);
}

// Each bracket wraps the previous result, so a[1][2] becomes Index(Index(a, [1]), [2]).
Expr Parser::parse_postfix(Expr primary) {
    while (check(TokenKind::LBracket)) {
        const Position at = peek().position;
        IndexOperator index = parse_index_operator();
        primary = make(Index{std::move(primary), std::move(index)}, at);
    }
    return primary;
}

// The guard is checked before anything is consumed, so the placeholder leaves the token in place.
Expr Parser::parse_primary() {
    DepthGuard guard(*this);
    const Token token = peek();
    const Position at = token.position;
    if (!guard.ok()) return Expr{Literal{LiteralKind::DecimalInt, "0"}, at};
    if (const auto literal = literal_kind(token.kind)) {
        advance();
        return make(Literal{*literal, text(token)}, at);
    }
    switch (token.kind) {
        // No node is added for parentheses; the flag alone records them.
        case TokenKind::LParen: {
            advance();
            Expr inner = parse_expression();
            expect(TokenKind::RParen);
            inner.parenthesized = true;
            return inner;
        }
        case TokenKind::Identifier: {
            Name name{text(advance()), at};
            // An identifier directly followed by '(' is a call; the argument list may be empty and
            // may end with a comma.
            if (accept(TokenKind::LParen)) {
                auto arguments = parse_expression_list(TokenKind::RParen);
                expect(TokenKind::RParen);
                return make(Call{std::move(name), std::move(arguments)}, at);
            }
            return make(Identifier{name.text}, at);
        }
        case TokenKind::HardwareQubit:
            advance();
            return make(HardwareQubit{text(token)}, at);
        // The form is durationof({ ... }); without the brace an error is reported, the body stays
        // empty and ')' is still expected.
        case TokenKind::Durationof: {
            advance();
            expect(TokenKind::LParen);
            std::vector<Stmt> body;
            if (check(TokenKind::LBrace)) body = parse_scope();
            else error_here("expected '{' after durationof(");
            expect(TokenKind::RParen);
            return make(DurationOf{std::move(body)}, at);
        }
        default:
            break;
    }
    // Every type keyword accepted by starts_type is handled by parse_type_if_present even with
    // qubits and registers refused, so a cast follows such as float[64](x).
    if (starts_type(token.kind)) {
        auto type = parse_type_if_present(false);
        if (!type) return Expr{Literal{LiteralKind::DecimalInt, "0"}, at};  // nesting limit reached
        return parse_cast(std::move(*type), at);
    }
    // The offending token is not consumed here.
    error_here("expected an expression, found " + std::string(describe(token.kind)));
    return Expr{Literal{LiteralKind::DecimalInt, "0"}, at};
}

// A cast always needs a parenthesized operand; the node carries the type's position.
Expr Parser::parse_cast(TypeSpec type, Position at) {
    expect(TokenKind::LParen);
    Expr operand = parse_expression();
    expect(TokenKind::RParen);
    return make(Cast{std::move(type), std::move(operand)}, at);
}

// measure is accepted only here, in value position, and takes a single gate operand such as q[0]
// or $1.
Expr Parser::parse_value_or_measure() {
    if (!check(TokenKind::Measure)) return parse_expression();
    const Position at = advance().position;
    return make(Measure{parse_gate_operand()}, at);
}

Expr Parser::parse_declaration_value() {
    if (check(TokenKind::LBrace)) return parse_array_literal();
    return parse_value_or_measure();
}

// Nested braces recurse through this function, so every level costs a guard. {1,2,} is accepted,
// but {} is not: with no elements the trailing-comma break does not fire and parse_expression
// reports the '}'.
Expr Parser::parse_array_literal() {
    DepthGuard guard(*this);
    const Position at = peek().position;
    if (!guard.ok()) return Expr{Literal{LiteralKind::DecimalInt, "0"}, at};
    expect(TokenKind::LBrace);
    std::vector<Expr> elements;
    do {
        if (check(TokenKind::RBrace) && !elements.empty()) break;  // trailing comma
        elements.push_back(check(TokenKind::LBrace) ? parse_array_literal() : parse_expression());
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RBrace);
    return make(ArrayLiteral{std::move(elements)}, at);
}

// The closing token is left for the caller to expect; an immediate close gives an empty list.
std::vector<Expr> Parser::parse_expression_list(TokenKind close) {
    std::vector<Expr> list;
    if (check(close)) return list;
    do {
        if (check(close) && !list.empty()) break;  // trailing comma
        list.push_back(parse_expression());
    } while (accept(TokenKind::Comma));
    return list;
}

Expr Parser::parse_set() {
    const Position at = peek().position;
    expect(TokenKind::LBrace);
    std::vector<Expr> elements = parse_expression_list(TokenKind::RBrace);
    // An empty set is reported, but the node is still built so parsing continues.
    if (elements.empty()) error_here("a set needs at least one element");
    expect(TokenKind::RBrace);
    return make(Set{std::move(elements)}, at);
}

// Called at the first colon. Traces: a:b gives start a, stop b; a:s:b gives step s, stop b; ':'
// alone leaves all three unset; a: keeps only start. After a second colon a stop expression is
// required.
Expr Parser::parse_range_after(std::optional<Expr> start, Position at) {
    expect(TokenKind::Colon);
    Range range;
    if (start) range.start = std::move(*start);
    std::optional<Expr> second;
    if (starts_expression(peek().kind)) second = parse_expression();
    if (accept(TokenKind::Colon)) {
        // start:step:stop
        if (second) range.step = std::move(*second);
        range.stop = parse_expression();
    } else if (second) {
        range.stop = std::move(*second);
    }
    return make(std::move(range), at);
}

// The usual index, one decimal integer ("q[5]"), read without the general
// expression rules, which make the same literal of it. The two nesting levels
// those rules would take must be there, so that nesting is refused alike.
bool Parser::lone_integer_index() const {
    // Refused when the two levels would pass the limit, so the general path runs and reports the
    // nesting error the same way.
    if (peek().kind != TokenKind::DecimalInteger || depth_ + 2 > kMaxNestingDepth) return false;
    const TokenKind next = peek(1).kind;
    return next == TokenKind::RBracket || next == TokenKind::Comma;
}

IndexOperator Parser::parse_index_operator() {
    DepthGuard guard(*this);
    expect(TokenKind::LBracket);
    if (!guard.ok()) return {};
    // q[{0, 2}] selects by a set; a set cannot be mixed with other items in one bracket.
    if (check(TokenKind::LBrace)) {
        Expr set = parse_set();
        expect(TokenKind::RBracket);
        if (auto* elements = std::get_if<Set>(&set.kind)) return IndexOperator{std::move(*elements)};
        return {};  // the set passed the nesting limit, already reported
    }
    std::vector<Expr> items;
    do {
        if (check(TokenKind::RBracket) && !items.empty()) break;  // trailing comma
        const Position at = peek().position;
        // A leading colon is a range without a start, as in q[:3].
        if (check(TokenKind::Colon)) {
            items.push_back(parse_range_after(std::nullopt, at));
            continue;
        }
        if (lone_integer_index()) {
            items.push_back(make(Literal{LiteralKind::DecimalInt, text(advance())}, at));
            continue;
        }
        Expr item = parse_expression();
        // An expression followed by a colon becomes the range's start, and the range takes the
        // position of that expression.
        if (check(TokenKind::Colon)) item = parse_range_after(std::move(item), at);
        items.push_back(std::move(item));
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RBracket);
    return IndexOperator{std::move(items)};
}

IndexedIdentifier Parser::parse_indexed_identifier() {
    // A name followed by any number of brackets, as in q[0][1]; expect_name reports a missing
    // name.
    IndexedIdentifier result{expect_name(), {}};
    while (check(TokenKind::LBracket)) result.indexes.push_back(parse_index_operator());
    return result;
}

GateOperand Parser::parse_gate_operand() {
    const Position at = peek().position;
    if (check(TokenKind::HardwareQubit)) return GateOperand{HardwareQubit{text(advance())}, at};
    return GateOperand{parse_indexed_identifier(), at};
}

// Nothing is consumed when no '[' follows, as for a bare int.
std::optional<Box<Expr>> Parser::parse_designator_if_present() {
    if (!accept(TokenKind::LBracket)) return std::nullopt;
    Expr e = parse_expression();
    expect(TokenKind::RBracket);
    return Box<Expr>(std::move(e));
}

// Array types and non-types are both reported, and Bit is returned so that the caller can go on
// with some type.
TypeSpec Parser::parse_scalar_type() {
    auto type = parse_type_if_present(false);
    if (type && type->name != TypeName::Array) return std::move(*type);
    if (!type) error_here("expected a scalar type, found " + std::string(describe(peek().kind)));
    else error_here("expected a scalar type");
    return TypeSpec::of(TypeName::Bit);
}

// Called after 'array' is consumed. array[float[64], 2, 3] gives element float[64] and dims {2,
// 3}; only the reference form accepts dim = n, which fills dim_count instead of dims.
TypeSpec Parser::parse_array_type(bool reference) {
    TypeSpec type = TypeSpec::of(reference ? TypeName::ArrayReference : TypeName::Array);
    expect(TokenKind::LBracket);
    type.element = parse_scalar_type();
    expect(TokenKind::Comma);
    if (reference && accept(TokenKind::Dim)) {
        expect(TokenKind::Equals);
        type.dim_count = parse_expression();
    } else {
        type.dims = parse_expression_list(TokenKind::RBracket);
        if (type.dims.empty()) error_here("an array type needs its dimensions");
    }
    expect(TokenKind::RBracket);
    return type;
}

// The flag separates declaration and argument contexts from expressions: when false, qubit, the
// register keywords and readonly or mutable give nothing without consuming anything, as does any
// non-type token.
std::optional<TypeSpec> Parser::parse_type_if_present(bool allow_qubit_and_registers) {
    DepthGuard guard(*this);
    if (!guard.ok()) return std::nullopt;
    const TokenKind kind = peek().kind;
    auto with_designator = [&](TypeName name) {
        advance();
        TypeSpec type = TypeSpec::of(name);
        type.designator = parse_designator_if_present();
        return type;
    };
    switch (kind) {
        case TokenKind::Bit: return with_designator(TypeName::Bit);
        case TokenKind::Int: return with_designator(TypeName::Int);
        case TokenKind::UInt: return with_designator(TypeName::UInt);
        case TokenKind::Float: return with_designator(TypeName::Float);
        case TokenKind::Angle: return with_designator(TypeName::Angle);
        // bool, duration and stretch never take a designator.
        case TokenKind::Bool: advance(); return TypeSpec::of(TypeName::Bool);
        case TokenKind::Duration: advance(); return TypeSpec::of(TypeName::Duration);
        case TokenKind::Stretch: advance(); return TypeSpec::of(TypeName::Stretch);
        // complex takes an optional scalar element type in brackets, as in complex[float[64]].
        case TokenKind::Complex: {
            advance();
            TypeSpec type = TypeSpec::of(TypeName::Complex);
            if (accept(TokenKind::LBracket)) {
                type.element = parse_scalar_type();
                expect(TokenKind::RBracket);
            }
            return type;
        }
        case TokenKind::Array: advance(); return parse_array_type(false);
        case TokenKind::Readonly:
        case TokenKind::Mutable: {
            if (!allow_qubit_and_registers) return std::nullopt;
            advance();
            const bool is_mutable = kind == TokenKind::Mutable;
            expect(TokenKind::Array);
            TypeSpec type = parse_array_type(true);
            type.is_mutable = is_mutable;
            return type;
        }
        case TokenKind::Qubit:
            if (!allow_qubit_and_registers) return std::nullopt;
            return with_designator(TypeName::Qubit);
        // Old-style registers carry their size after the name, so the
        // caller reads it.
        case TokenKind::Qreg:
        case TokenKind::Creg:
            if (!allow_qubit_and_registers) return std::nullopt;
            advance();
            return TypeSpec::of(kind == TokenKind::Qreg ? TypeName::Qreg : TypeName::Creg);
        default:
            return std::nullopt;
    }
}

}  // namespace palvek::qasm3::detail

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "palvek/qasm3_frontend.hpp"

namespace palvek::qasm3 {
namespace {

constexpr double kPi = 3.141592653589793;   // 0x400921FB54442D18
constexpr double kTau = 6.283185307179586;  // 0x401921FB54442D18
constexpr double kE = 2.718281828459045;    // 0x4005BF0A8B145769

std::unexpected<ParseError> invalid(std::string detail) {
    return std::unexpected(ParseError::invalid_param(std::move(detail)));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a decimal text that std::from_chars found out of range: whether its
// magnitude is at least 1 (so it overflowed) rather than below (underflowed).
bool magnitude_at_least_one(std::string_view text) {
    std::size_t at = 0;
    // Power of ten of the first non-zero digit, before the exponent.
    std::int64_t power = 0;
    bool seen_nonzero = false;
    std::int64_t integer_digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        if (text[at] != '0') seen_nonzero = true;
        if (seen_nonzero) ++integer_digits;
    }
    if (seen_nonzero) {
        power = integer_digits - 1;
    } else if (at < text.size() && text[at] == '.') {
        for (++at, power = -1; at < text.size() && text[at] == '0'; ++at) --power;
    }
    while (at < text.size() && text[at] != 'e' && text[at] != 'E') ++at;
    if (at == text.size()) return power >= 0;
    ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    // Saturate: only the sign of the sum matters and out-of-range texts are
    // far from zero.
    std::int64_t exponent = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        exponent = std::min<std::int64_t>(exponent * 10 + (text[at] - '0'), std::int64_t{1} << 40);
    }
    return power + (negative ? -exponent : exponent) >= 0;
}

// A decimal literal text, correctly rounded: an optional sign, digits with
// an optional fraction and exponent, or inf, infinity or nan in any case.
std::optional<double> parse_float_text(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // from_chars takes no sign of its own here, so "+-1" and "--1" stay refused.
    if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (end != body.data() + body.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        value = magnitude_at_least_one(body) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double int_value(const IntLiteral& literal) {
    // The conversion rounds to nearest, ties to even.
    const auto magnitude = static_cast<double>(literal.value);
    return literal.sign ? magnitude : -magnitude;
}

std::expected<double, ParseError> eval_literal(const Literal& literal, const TExpr& expression) {
    if (const auto* integer = std::get_if<IntLiteral>(&literal)) return int_value(*integer);
    if (const auto* real = std::get_if<FloatLiteral>(&literal)) {
        if (auto value = parse_float_text(real->value)) return *value;
        return invalid(real->value);
    }
    return invalid("unsupported param expression: " + debug_text(expression));
}

std::optional<double> arithmetic(const BinaryOp& op, double left, double right) {
    const auto* arith = std::get_if<ArithOp>(&op);
    if (arith == nullptr) return std::nullopt;
    switch (arith->kind) {
    case ArithKind::Add: return left + right;
    case ArithKind::Sub: return left - right;
    case ArithKind::Mul: return left * right;
    case ArithKind::Div: return left / right;
    default: return std::nullopt;
    }
}

std::optional<double> named_constant(std::string_view name) {
    if (name == "pi") return kPi;
    if (name == "tau") return kTau;
    if (name == "e" || name == "euler") return kE;
    return std::nullopt;
}

std::expected<double, ParseError> eval_identifier(const Identifier& identifier, const SymbolTable& symbols,
                                                  const ParamBindings& bindings) {
    if (!identifier.symbol) return invalid("<error sym>");
    const SymbolId id = *identifier.symbol;
    for (const auto& [param, value] : bindings) {
        if (param == id) return value;
    }
    // Only these four names are constants; a classical variable is never
    // read, so one named e stands for Euler's number.
    const std::string& name = symbols[id].name;
    if (auto value = named_constant(name)) return *value;
    return invalid(name);
}

}  // namespace

std::expected<double, ParseError> eval_param_qasm3(const TExpr& expression, const SymbolTable& symbols,
                                                   const ParamBindings& bindings) {
    const TExpr* current = &expression;
    while (const auto* cast = std::get_if<Cast>(&current->expression)) current = &*cast->operand;
    const Expression& node = current->expression;
    if (const auto* literal = std::get_if<Literal>(&node)) return eval_literal(*literal, *current);
    if (const auto* binary = std::get_if<BinaryExpr>(&node)) {
        const auto left = eval_param_qasm3(*binary->left, symbols, bindings);
        if (!left) return left;
        const auto right = eval_param_qasm3(*binary->right, symbols, bindings);
        if (!right) return right;
        if (auto value = arithmetic(binary->op, *left, *right)) return *value;
        return invalid("unsupported binary op in parameter: " + debug_text(binary->op));
    }
    if (const auto* unary = std::get_if<UnaryExpr>(&node)) {
        const auto operand = eval_param_qasm3(*unary->operand, symbols, bindings);
        if (!operand) return operand;
        return -*operand;
    }
    if (const auto* identifier = std::get_if<Identifier>(&node)) return eval_identifier(*identifier, symbols, bindings);
    return invalid("unsupported param expression: " + debug_text(*current));
}

std::expected<double, ParseError> eval_param_qasm3_top(const TExpr& expression, const SymbolTable& symbols) {
    return eval_param_qasm3(expression, symbols, {});
}

std::expected<std::vector<double>, ParseError> eval_params_qasm3(std::span<const TExpr> expressions,
                                                                 const SymbolTable& symbols,
                                                                 const ParamBindings& bindings) {
    std::vector<double> values;
    values.reserve(expressions.size());
    for (const TExpr& expression : expressions) {
        auto value = eval_param_qasm3(expression, symbols, bindings);
        if (!value) return std::unexpected(std::move(value.error()));
        values.push_back(*value);
    }
    return values;
}

std::expected<std::vector<double>, ParseError> eval_params_qasm3_top(std::span<const TExpr> expressions,
                                                                     const SymbolTable& symbols) {
    return eval_params_qasm3(expressions, symbols, {});
}

}  // namespace palvek::qasm3

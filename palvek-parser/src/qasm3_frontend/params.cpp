#include <optional>
#include <string>
#include <variant>

#include "palvek/decimal_text.hpp"
#include "palvek/qasm3_frontend.hpp"

namespace palvek::qasm3 {
namespace {

constexpr double kPi = 3.141592653589793;   // 0x400921FB54442D18
constexpr double kTau = 6.283185307179586;  // 0x401921FB54442D18
constexpr double kE = 2.718281828459045;    // 0x4005BF0A8B145769

std::unexpected<ParseError> invalid(std::string detail) {
    return std::unexpected(ParseError::invalid_param(std::move(detail)));
}

double int_value(const IntLiteral& literal) {
    // The conversion rounds to nearest, ties to even.
    const auto magnitude = static_cast<double>(literal.value);
    return literal.sign ? magnitude : -magnitude;
}

std::expected<double, ParseError> eval_literal(const Literal& literal, const TExpr& expression) {
    if (const auto* integer = std::get_if<IntLiteral>(&literal)) return int_value(*integer);
    if (const auto* real = std::get_if<FloatLiteral>(&literal)) {
        // The analyser writes the shortest decimal text of the literal's value,
        // so reading it back correctly rounded gives that value exactly.
        if (auto value = parse_decimal_literal(real->value)) return *value;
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

#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "palvek/decimal_text.hpp"
#include "lowering_support.hpp"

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

// A float literal is read back from its text at every evaluation, at a cost
// that grows with its length ("1e300" is written with 301 digits); in steps
// of about the cost of one node.
std::uint64_t literal_steps(const Literal& literal) {
    if (const auto* real = std::get_if<FloatLiteral>(&literal)) return 3 + real->value.size() / 4;
    return 0;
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

// One parameter expression against one set of bindings, its steps and its
// stack counted in `work`.
class Evaluator {
public:
    Evaluator(const SymbolTable& symbols, const ParamBindings& bindings, EvaluationWork& work)
        : symbols_(symbols), bindings_(bindings), work_(work) {}

    std::expected<double, ParseError> value(const TExpr& expression) {
        if (!work_.charge(1)) return too_many_binding_steps(work_.max_steps);
        if (!work_.stack.has_room()) {
            return detail::syntax_error("parameter expression nested too deeply for the thread's stack");
        }
        const TExpr* current = &expression;
        while (const auto* cast = std::get_if<Cast>(&current->expression)) {
            if (!work_.charge(1)) return too_many_binding_steps(work_.max_steps);
            current = &*cast->operand;
        }
        const Expression& node = current->expression;
        if (const auto* literal = std::get_if<Literal>(&node)) {
            if (!work_.charge(literal_steps(*literal))) return too_many_binding_steps(work_.max_steps);
            return eval_literal(*literal, *current);
        }
        if (const auto* binary = std::get_if<BinaryExpr>(&node)) return chain(*binary);
        if (const auto* unary = std::get_if<UnaryExpr>(&node)) {
            const auto operand = value(*unary->operand);
            if (!operand) return operand;
            return -*operand;
        }
        if (const auto* identifier = std::get_if<Identifier>(&node)) return named_value(*identifier);
        return invalid("unsupported param expression: " + debug_text(*current));
    }

private:
    const SymbolTable& symbols_;
    const ParamBindings& bindings_;
    EvaluationWork& work_;

    // A flat chain such as 1+1+...+1 is a left-deep tree as tall as it is
    // long: its links are evaluated in a loop, innermost first, each its left
    // operand, then its right, then its operator, as a recursion would.
    std::expected<double, ParseError> chain(const BinaryExpr& top) {
        const std::size_t base = work_.spine.size();
        const TExpr* bottom = nullptr;
        for (const BinaryExpr* link = &top; link != nullptr;) {
            work_.spine.push_back(link);
            bottom = &*link->left;
            link = std::get_if<BinaryExpr>(&bottom->expression);
        }
        auto result = links_from(base, value(*bottom));
        work_.spine.resize(base);
        return result;
    }

    std::expected<double, ParseError> links_from(std::size_t base, std::expected<double, ParseError> left) {
        for (std::size_t i = work_.spine.size(); left && i > base; --i) {
            const BinaryExpr& link = *work_.spine[i - 1];
            if (i - 1 > base && !work_.charge(1)) return too_many_binding_steps(work_.max_steps);
            const auto right = value(*link.right);
            if (!right) return right;
            const auto combined = arithmetic(link.op, *left, *right);
            if (!combined) return invalid("unsupported binary op in parameter: " + debug_text(link.op));
            left = *combined;
        }
        return left;
    }

    // Bound gate parameters first, searched in order; then the four names
    // that are constants. A classical variable is never read, so one named e
    // stands for Euler's number.
    std::expected<double, ParseError> named_value(const Identifier& identifier) {
        if (!identifier.symbol) return invalid("<error sym>");
        if (!work_.charge(bindings_.size())) return too_many_binding_steps(work_.max_steps);
        const SymbolId id = *identifier.symbol;
        for (const auto& [param, bound] : bindings_) {
            if (param == id) return bound;
        }
        const std::string& name = symbols_[id].name;
        if (auto constant = named_constant(name)) return *constant;
        return invalid(name);
    }
};

// Evaluation outside a parse: its own stack bounds, and no bound on steps.
EvaluationWork unbounded_work(StackBudget stack) {
    return EvaluationWork{stack, std::numeric_limits<std::uint64_t>::max(), 0, {}};
}

}  // namespace

std::unexpected<ParseError> too_many_binding_steps(std::uint64_t max_steps) {
    return detail::syntax_error("gate inlining exceeds " + std::to_string(max_steps) + " binding steps");
}

std::expected<double, ParseError> eval_param_qasm3(const TExpr& expression, const SymbolTable& symbols,
                                                   const ParamBindings& bindings) {
    EvaluationWork work = unbounded_work(StackBudget());
    return Evaluator(symbols, bindings, work).value(expression);
}

std::expected<double, ParseError> eval_param_qasm3_top(const TExpr& expression, const SymbolTable& symbols) {
    return eval_param_qasm3(expression, symbols, {});
}

std::expected<std::vector<double>, ParseError> eval_params_qasm3(std::span<const TExpr> expressions,
                                                                 const SymbolTable& symbols,
                                                                 const ParamBindings& bindings, EvaluationWork& work) {
    Evaluator evaluator(symbols, bindings, work);
    std::vector<double> values;
    values.reserve(expressions.size());
    for (const TExpr& expression : expressions) {
        auto value = evaluator.value(expression);
        if (!value) return std::unexpected(std::move(value.error()));
        values.push_back(*value);
    }
    return values;
}

std::expected<std::vector<double>, ParseError> eval_params_qasm3(std::span<const TExpr> expressions,
                                                                 const SymbolTable& symbols,
                                                                 const ParamBindings& bindings) {
    EvaluationWork work = unbounded_work(StackBudget());
    return eval_params_qasm3(expressions, symbols, bindings, work);
}

std::expected<std::vector<double>, ParseError> eval_params_qasm3_top(std::span<const TExpr> expressions,
                                                                     const SymbolTable& symbols) {
    return eval_params_qasm3(expressions, symbols, {});
}

}  // namespace palvek::qasm3

#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvek/parse_error.hpp"

namespace palvek::qasm2 {

// Formal parameter names of the gate being inlined with their values. Each
// name stands once; a name written twice in a formal list holds the value of
// its later position.
using ParamBindings = std::vector<std::pair<std::string_view, double>>;

// Bindings prepared for substitution: longest names first (equal lengths in
// binding order), each with the parenthesised text of its value. A gate body
// prepares its bindings once for all of its parameter texts.
class PreparedBindings {
public:
    explicit PreparedBindings(const ParamBindings& bindings);

    struct Entry {
        std::string_view name;
        std::string text;  // "(" value text ")"
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// `eval_param` with bindings already prepared.
std::expected<double, ParseError> eval_param(std::string_view text, const PreparedBindings& bindings);

// Evaluates one gate parameter text: + - * / with the usual precedence, unary
// signs, parentheses, decimal literals, pi and the bound names. Any failure is
// InvalidParam carrying `text` unchanged.
std::expected<double, ParseError> eval_param(std::string_view text, const ParamBindings& bindings);

// `eval_param` without bindings, for applications at the top level.
std::expected<double, ParseError> eval_param_top(std::string_view text);

// A copy of `text` without its White_Space code points.
std::string strip_whitespace(std::string_view text);

// The three levels of the grammar, on text without whitespace. Failure
// carries no detail.
std::optional<double> eval_additive(std::string_view text);
std::optional<double> eval_multiplicative(std::string_view text);
std::optional<double> eval_unary(std::string_view text);

}  // namespace palvek::qasm2

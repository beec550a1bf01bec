#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "palvek/qasm2/lexer.hpp"
#include "palvek/qasm2/reader.hpp"

namespace palvek::qasm2 {

// An argument viewing the text it was read from.
struct ArgumentView {
    std::string_view name;
    std::optional<std::int32_t> index;
};

// A gate application as the parser meets it, viewing the text and the
// parser's own buffers: valid only during the call that receives it. The
// i-th parameter is the tokens `param_tokens[param_begin(i), param_ends[i])`.
struct ApplicationView {
    std::string_view name;
    std::span<const ArgumentView> arguments;
    std::span<const Token> param_tokens;
    std::span<const std::size_t> param_ends;

    std::size_t param_count() const { return param_ends.size(); }
    std::span<const Token> param(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : param_ends[i - 1];
        return param_tokens.subspan(begin, param_ends[i] - begin);
    }
};

// Receives the top-level statements of a program in source order while the
// parser reads them, so that a program of millions of statements is never
// held as a whole. A read that fails has passed on the statements before the
// failure.
class StatementSink {
public:
    virtual ~StatementSink() = default;
    virtual void gate_application(const ApplicationView& application) = 0;
    virtual void quantum_register(std::string_view name, std::int32_t size) = 0;
    virtual void gate_definition(GateDefinition&& definition) = 0;
    // Every other statement: classical registers, barriers, resets,
    // measures, opaque declarations and conditionals.
    virtual void other_statement(Statement&& statement) = 0;
};

// Reads an already preprocessed text into `sink`.
std::expected<void, ReaderError> read_statements(std::string_view text, StatementSink& sink);

// Appends the text of one parameter as the evaluator reads it: each token
// with one blank on either side.
void append_parameter_text(std::span<const Token> tokens, std::string& text);

}  // namespace palvek::qasm2

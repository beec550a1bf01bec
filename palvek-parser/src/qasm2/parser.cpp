#include <charconv>
#include <string>

#include "palvek/decimal_text.hpp"
#include "palvek/qasm2/lexer.hpp"
#include "palvek/qasm2/preprocess.hpp"
#include "palvek/qasm2/reader.hpp"

namespace palvek::qasm2 {
namespace {

template <typename T>
using Read = std::expected<T, ReaderError>;

std::unexpected<ReaderError> fail(ReaderError error) { return std::unexpected(error); }

// Tokens that may stand inside a gate parameter besides the parentheses.
bool is_parameter_token(TokenKind kind) {
    switch (kind) {
    case TokenKind::Real:
    case TokenKind::Integer:
    case TokenKind::Identifier:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Pi:
    case TokenKind::Sin:
    case TokenKind::Cos:
    case TokenKind::Tan:
    case TokenKind::Exp:
    case TokenKind::Ln:
    case TokenKind::Sqrt: return true;
    default: return false;
    }
}

// Writes a token of a parameter as the evaluator reads it: one blank, the
// token's text, one blank.
void append_parameter_token(std::string& text, const Token& token) {
    text += ' ';
    switch (token.kind) {
    case TokenKind::Real: text += shortest_decimal_text(real_value(token)); break;
    case TokenKind::Integer: text += std::to_string(integer_value(token)); break;
    case TokenKind::Exp: text += '^'; break;
    default: text += token.text; break;
    }
    text += ' ';
}

// The version must be 2.0 once rounded to single precision.
bool is_supported_version(const Token& token) {
    float version = 0.0f;
    const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), version);
    return error == std::errc{} && version == 2.0f;
}

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    // A lexical fault anywhere in the text is the result, also when a
    // statement before it fails: the rest of the text is still tokenized to
    // find one. A text without any token is a SourceError too.
    Read<Program> program() {
        if (fault_) return fail(ReaderError::SourceError);
        if (at_end()) return fail(ReaderError::SourceError);
        auto statements = statements_after_header();
        if (!statements) {
            while (!fault_ && !at_end()) advance();
        }
        if (fault_) return fail(ReaderError::SourceError);
        return statements;
    }

private:
    Read<Program> statements_after_header() {
        if (auto header = version_header(); !header) return fail(header.error());
        Program statements;
        while (!at_end()) {
            auto next = statement();
            if (!next) return fail(next.error());
            statements.push_back(std::move(*next));
        }
        return statements;
    }

    // Moves to the next token; a lexical fault ends the token stream.
    void advance() {
        current_ = lexer_.next();
        fault_ = lexer_.faulted();
    }

    bool at_end() const { return current_.kind == TokenKind::End; }
    bool next_is(TokenKind kind) const { return current_.kind == kind; }
    TokenKind current_kind() const { return current_.kind; }

    // Takes the required token; `mismatch` is the error when another stands there.
    Read<Token> expect(TokenKind kind, ReaderError mismatch) {
        if (at_end()) return fail(ReaderError::SourceError);
        if (current_.kind != kind) return fail(mismatch);
        const Token taken = current_;
        advance();
        return taken;
    }
    Read<Token> expect_punctuation(TokenKind kind) { return expect(kind, ReaderError::SourceError); }
    Read<void> expect_semicolon() {
        if (auto token = expect(TokenKind::Semicolon, ReaderError::MissingSemicolon); !token) return fail(token.error());
        return {};
    }
    Read<std::string> identifier() {
        auto token = expect(TokenKind::Identifier, ReaderError::MissingIdentifier);
        if (!token) return fail(token.error());
        return std::string(token->text);
    }
    Read<std::int32_t> integer() {
        auto token = expect(TokenKind::Integer, ReaderError::MissingInt);
        if (!token) return fail(token.error());
        return integer_value(*token);
    }

    Read<void> version_header() {
        if (auto keyword = expect(TokenKind::OpenQasm, ReaderError::MissingVersion); !keyword) {
            return fail(ReaderError::MissingVersion);
        }
        auto version = expect(TokenKind::Real, ReaderError::MissingReal);
        if (!version) return fail(version.error());
        if (auto end = expect_semicolon(); !end) return end;
        if (!is_supported_version(*version)) return fail(ReaderError::UnsupportedVersion);
        return {};
    }

    Read<Statement> statement() {
        if (next_is(TokenKind::If)) return conditional();
        return plain_statement();
    }

    // Every statement but a conditional.
    Read<Statement> plain_statement() {
        if (at_end()) return fail(ReaderError::SourceError);
        switch (current_kind()) {
        case TokenKind::Identifier: return wrap(gate_application());
        case TokenKind::Qreg: advance(); return wrap(register_declaration<QuantumRegister>());
        case TokenKind::Creg: advance(); return wrap(register_declaration<ClassicalRegister>());
        case TokenKind::Barrier: advance(); return wrap(single_argument_statement<Barrier>());
        case TokenKind::Reset: advance(); return wrap(single_argument_statement<Reset>());
        case TokenKind::Measure: advance(); return wrap(measure());
        case TokenKind::Opaque: advance(); return wrap(opaque_declaration());
        case TokenKind::Gate: advance(); return wrap(gate_definition());
        default: return fail(ReaderError::SourceError);
        }
    }

    template <typename T>
    static Read<Statement> wrap(Read<T> value) {
        if (!value) return fail(value.error());
        return Statement(std::move(*value));
    }

    // A chain of `if (c == v)` prefixes is read in a loop: the guarded
    // statement of a conditional may itself be one.
    Read<Statement> conditional() {
        Conditional result;
        while (next_is(TokenKind::If)) {
            advance();
            auto condition = condition_clause();
            if (!condition) return fail(condition.error());
            result.conditions.push_back(std::move(*condition));
        }
        auto guarded = plain_statement();
        if (!guarded) return fail(guarded.error());
        result.statement = std::make_unique<Statement>(std::move(*guarded));
        return Statement(std::move(result));
    }

    Read<Condition> condition_clause() {
        if (auto open = expect_punctuation(TokenKind::LParen); !open) return fail(open.error());
        auto name = identifier();
        if (!name) return fail(name.error());
        if (auto equals = expect_punctuation(TokenKind::EqualEqual); !equals) return fail(equals.error());
        auto value = integer();
        if (!value) return fail(value.error());
        if (auto close = expect_punctuation(TokenKind::RParen); !close) return fail(close.error());
        return Condition{std::move(*name), *value};
    }

    Read<Argument> argument() {
        auto name = identifier();
        if (!name) return fail(name.error());
        Argument result{std::move(*name), std::nullopt};
        if (!next_is(TokenKind::LBracket)) return result;
        advance();
        auto index = integer();
        if (!index) return fail(index.error());
        if (auto close = expect_punctuation(TokenKind::RBracket); !close) return fail(close.error());
        result.index = *index;
        return result;
    }

    // One or more items separated by commas, each read by `read_item`.
    template <typename Item>
    Read<std::vector<Item>> comma_list(Read<Item> (Parser::*read_item)(), std::size_t expected_count) {
        std::vector<Item> items;
        items.reserve(expected_count);
        do {
            auto next = (this->*read_item)();
            if (!next) return fail(next.error());
            items.push_back(std::move(*next));
        } while (next_is(TokenKind::Comma) && (advance(), true));
        return items;
    }

    // Most applications name one or two qubits.
    Read<std::vector<Argument>> argument_list() { return comma_list(&Parser::argument, 2); }

    Read<std::vector<std::string>> identifier_list() { return comma_list(&Parser::identifier, 0); }

    // An optional parenthesised list of zero or more identifiers.
    Read<std::vector<std::string>> optional_parameter_names() {
        if (!next_is(TokenKind::LParen)) return std::vector<std::string>{};
        advance();
        if (next_is(TokenKind::RParen)) {
            advance();
            return std::vector<std::string>{};
        }
        auto names = identifier_list();
        if (!names) return names;
        if (auto close = expect_punctuation(TokenKind::RParen); !close) return fail(close.error());
        return names;
    }

    template <typename Declaration>
    Read<Declaration> register_declaration() {
        auto name = identifier();
        if (!name) return fail(name.error());
        if (auto open = expect_punctuation(TokenKind::LBracket); !open) return fail(open.error());
        auto size = integer();
        if (!size) return fail(size.error());
        if (auto close = expect_punctuation(TokenKind::RBracket); !close) return fail(close.error());
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return Declaration{std::move(*name), *size};
    }

    template <typename Single>
    Read<Single> single_argument_statement() {
        auto target = argument();
        if (!target) return fail(target.error());
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return Single{std::move(*target)};
    }

    Read<Measure> measure() {
        auto source = argument();
        if (!source) return fail(source.error());
        if (auto arrow = expect_punctuation(TokenKind::Arrow); !arrow) return fail(arrow.error());
        auto target = argument();
        if (!target) return fail(target.error());
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return Measure{std::move(*source), std::move(*target)};
    }

    Read<OpaqueDeclaration> opaque_declaration() {
        auto name = identifier();
        if (!name) return fail(name.error());
        auto params = optional_parameter_names();
        if (!params) return fail(params.error());
        auto arguments = argument_list();
        if (!arguments) return fail(arguments.error());
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return OpaqueDeclaration{std::move(*name), std::move(*arguments), std::move(*params)};
    }

    Read<GateDefinition> gate_definition() {
        auto name = identifier();
        if (!name) return fail(name.error());
        auto params = optional_parameter_names();
        if (!params) return fail(params.error());
        auto qubits = identifier_list();
        if (!qubits) return fail(qubits.error());
        if (auto open = expect_punctuation(TokenKind::LBrace); !open) return fail(open.error());
        auto body = gate_body();
        if (!body) return fail(body.error());
        return GateDefinition{std::move(*name), std::move(*qubits), std::move(*params), std::move(*body)};
    }

    // Gate applications up to the closing brace. The first token must be an
    // identifier or the brace; after an application, anything but an
    // identifier ends the body.
    Read<std::vector<GateApplication>> gate_body() {
        std::vector<GateApplication> body;
        if (at_end()) return fail(ReaderError::SourceError);
        if (next_is(TokenKind::RBrace)) {
            advance();
            return body;
        }
        if (!next_is(TokenKind::Identifier)) return fail(ReaderError::MissingIdentifier);
        while (next_is(TokenKind::Identifier)) {
            auto application = gate_application();
            if (!application) return fail(application.error());
            body.push_back(std::move(*application));
        }
        if (auto close = expect_punctuation(TokenKind::RBrace); !close) return fail(close.error());
        return body;
    }

    Read<GateApplication> gate_application() {
        GateApplication application;
        application.name = std::string(current_.text);
        advance();
        if (next_is(TokenKind::LParen)) {
            advance();
            auto params = parameter_texts();
            if (!params) return fail(params.error());
            application.params = std::move(*params);
        }
        auto arguments = argument_list();
        if (!arguments) return fail(arguments.error());
        application.arguments = std::move(*arguments);
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return application;
    }

    // After the opening parenthesis: parameter texts up to the closing one.
    Read<std::vector<std::string>> parameter_texts() {
        std::vector<std::string> params;
        if (next_is(TokenKind::RParen)) {
            advance();
            return params;
        }
        while (true) {
            params.push_back(parameter_text());
            if (!next_is(TokenKind::Comma)) break;
            advance();
        }
        if (auto close = expect_punctuation(TokenKind::RParen); !close) return fail(close.error());
        return params;
    }

    // One parameter: tokens up to a comma (at any nesting), the closing
    // parenthesis of the list, or a token that no parameter holds.
    std::string parameter_text() {
        std::string text;
        std::size_t nesting = 0;
        while (!at_end()) {
            const Token token = current_;
            if (token.kind == TokenKind::LParen) {
                ++nesting;
            } else if (token.kind == TokenKind::RParen) {
                if (nesting == 0) break;
                --nesting;
            } else if (!is_parameter_token(token.kind)) {
                break;
            }
            append_parameter_token(text, token);
            advance();
        }
        return text;
    }

    Lexer lexer_;
    Token current_{{}, TokenKind::End};
    bool fault_ = false;
};

}  // namespace

std::string_view reader_error_name(ReaderError error) {
    switch (error) {
    case ReaderError::MissingSemicolon: return "MissingSemicolon";
    case ReaderError::UnsupportedVersion: return "UnsupportedVersion";
    case ReaderError::SourceError: return "SourceError";
    case ReaderError::MissingReal: return "MissingReal";
    case ReaderError::MissingInt: return "MissingInt";
    case ReaderError::MissingIdentifier: return "MissingIdentifier";
    case ReaderError::MissingVersion: return "MissingVersion";
    }
    return "SourceError";
}

std::expected<Program, ReaderError> parse_program(std::string_view text) {
    return Parser(text).program();
}

std::expected<Program, ReaderError> read_qasm2(std::string_view source, std::string_view include_dir) {
    auto text = preprocess(source, include_dir);
    if (!text) return fail(text.error());
    return parse_program(*text);
}

}  // namespace palvek::qasm2

/*
 * Reads OpenQASM 2 source text into statements with a recursive-descent parser that pulls one
 * token at a time from a lexer and reports the first error as a ReaderError. The Parser holds a
 * single current token; each read method checks that token's kind, consumes it through advance or
 * expect, and passes any failure upward unchanged. Finished top-level statements go to a
 * StatementSink. Gate applications arrive as views into the parser's reused buffers, valid only
 * during that sink call; registers arrive as a name and a size, and all other statements as built
 * values. ProgramBuilder is the sink that collects everything into a Program for parse_program and
 * read_qasm2, and read_qasm2 runs the preprocessor over the source first.
 */
#include <charconv>
#include <string>

#include "palvek/decimal_text.hpp"
#include "palvek/qasm2/lexer.hpp"
#include "palvek/qasm2/preprocess.hpp"
#include "palvek/qasm2/reader.hpp"
#include "palvek/qasm2/statement_sink.hpp"

namespace palvek::qasm2 {
namespace {

template <typename T>
using Read = std::expected<T, ReaderError>;

// Gives a std::unexpected that converts into any Read<T>, so one helper serves every result type.
std::unexpected<ReaderError> fail(ReaderError error) { return std::unexpected(error); }

// Tokens that may stand inside a gate parameter besides the parentheses.
bool is_parameter_token(TokenKind kind) {
    // LParen and RParen are absent on purpose: parameter_tokens handles them itself to find which
    // ")" closes the list. A comma, bracket or semicolon ends a parameter.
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

Argument owned_argument(const ArgumentView& argument) { return Argument{std::string(argument.name), argument.index}; }

GateApplication owned_application(const ApplicationView& view) {
    GateApplication application;
    application.name = std::string(view.name);
    application.arguments.reserve(view.arguments.size());
    for (const ArgumentView& argument : view.arguments) application.arguments.push_back(owned_argument(argument));
    // The strings are sized first and then filled by appending, because append_parameter_text adds
    // to its target instead of replacing it.
    application.params.resize(view.param_count());
    for (std::size_t i = 0; i < view.param_count(); ++i) append_parameter_text(view.param(i), application.params[i]);
    return application;
}

// The version must be 2.0 once rounded to single precision.
bool is_supported_version(const Token& token) {
    float version = 0.0f;
    // Parsing into a float makes near-equal texts compare as equal. For example, "2.0000001"
    // differs from 2 by less than half a float step near 2, so it becomes 2.0f and is accepted,
    // while "2.1" is refused. The end position is not checked.
    const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), version);
    return error == std::errc{} && version == 2.0f;
}

class Parser {
public:
    // Reading the first token here means every read method can start by looking at current_.
    Parser(std::string_view text, StatementSink& sink) : lexer_(text), sink_(sink) { advance(); }

    // A lexical fault anywhere in the text is the result, also when a
    // statement before it fails: the rest of the text is still tokenized to
    // find one. A text without any token is a SourceError too.
    Read<void> program() {
        // A fault on the very first token takes precedence over the empty-text check. An empty
        // text has only the End token, which fails on the next line.
        if (fault_) return fail(ReaderError::SourceError);
        if (at_end()) return fail(ReaderError::SourceError);
        // On failure the remaining tokens are drained only so a later lexical fault can replace
        // the statement's own error; without a fault, the statement error is returned.
        auto statements = statements_after_header();
        if (!statements) {
            while (!fault_ && !at_end()) advance();
        }
        if (fault_) return fail(ReaderError::SourceError);
        return statements;
    }

private:
    Read<void> statements_after_header() {
        if (auto header = version_header(); !header) return fail(header.error());
        while (!at_end()) {
            if (auto next = top_level_statement(); !next) return next;
        }
        return {};
    }

    // Gate applications, quantum registers and gate definitions reach the
    // sink in the form it lowers; every other statement as built.
    Read<void> top_level_statement() {
        switch (current_kind()) {
        case TokenKind::Identifier: {
            // Only the view goes to the sink here; it refers to arguments_ and param_tokens_,
            // which the next application overwrites. Any sink that keeps it must copy it, as
            // ProgramBuilder does.
            auto application = application_view();
            if (!application) return fail(application.error());
            sink_.gate_application(*application);
            return {};
        }
        case TokenKind::Qreg: {
            advance();
            auto declaration = register_declaration<QuantumRegister>();
            if (!declaration) return fail(declaration.error());
            sink_.quantum_register(declaration->name, declaration->size);
            return {};
        }
        case TokenKind::Gate: {
            advance();
            auto definition = gate_definition();
            if (!definition) return fail(definition.error());
            sink_.gate_definition(std::move(*definition));
            return {};
        }
        default: {
            // Covers creg, barrier, reset, measure, opaque and if. Identifier, qreg and gate never
            // reach this branch because they are caught above.
            auto other = statement();
            if (!other) return fail(other.error());
            sink_.other_statement(std::move(*other));
            return {};
        }
        }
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
        // Reaching the end gives SourceError whatever `mismatch` says, so a truncated text is
        // never reported as a missing semicolon or identifier.
        if (at_end()) return fail(ReaderError::SourceError);
        if (current_.kind != kind) return fail(mismatch);
        // The token is copied before advance overwrites current_.
        const Token taken = current_;
        advance();
        return taken;
    }
    Read<Token> expect_punctuation(TokenKind kind) { return expect(kind, ReaderError::SourceError); }
    Read<void> expect_semicolon() {
        if (auto token = expect(TokenKind::Semicolon, ReaderError::MissingSemicolon); !token) return fail(token.error());
        return {};
    }
    Read<std::string_view> identifier_view() {
        auto token = expect(TokenKind::Identifier, ReaderError::MissingIdentifier);
        if (!token) return fail(token.error());
        return token->text;
    }
    Read<std::string> identifier() {
        auto name = identifier_view();
        if (!name) return fail(name.error());
        return std::string(*name);
    }
    Read<std::int32_t> integer() {
        auto token = expect(TokenKind::Integer, ReaderError::MissingInt);
        if (!token) return fail(token.error());
        return integer_value(*token);
    }

    Read<void> version_header() {
        // The keyword's error is MissingVersion even when the text ends, overriding the
        // SourceError expect gives at the end.
        if (auto keyword = expect(TokenKind::OpenQasm, ReaderError::MissingVersion); !keyword) {
            return fail(ReaderError::MissingVersion);
        }
        auto version = expect(TokenKind::Real, ReaderError::MissingReal);
        if (!version) return fail(version.error());
        // The semicolon is required before the version value is judged, so "OPENQASM 3.0" with no
        // semicolon reports MissingSemicolon, not UnsupportedVersion.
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
        // Qreg and Gate can reach this switch only as the guarded statement of a conditional,
        // because top-level ones go to the sink directly.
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
        // The loop above has taken every leading "if", so plain_statement never sees another one
        // and the guarded statement cannot be a conditional. Conditions are stored in reading
        // order.
        auto guarded = plain_statement();
        if (!guarded) return fail(guarded.error());
        // Held through a unique_ptr because a Statement cannot contain a Statement by value.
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

    Read<ArgumentView> argument_view() {
        auto name = identifier_view();
        if (!name) return fail(name.error());
        ArgumentView result{*name, std::nullopt};
        // Without a "[" the index stays empty and the bare name refers to the whole register.
        if (!next_is(TokenKind::LBracket)) return result;
        advance();
        auto index = integer();
        if (!index) return fail(index.error());
        if (auto close = expect_punctuation(TokenKind::RBracket); !close) return fail(close.error());
        result.index = *index;
        return result;
    }
    Read<Argument> argument() {
        auto view = argument_view();
        if (!view) return fail(view.error());
        return owned_argument(*view);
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
        // Both a missing list and "()" give an empty vector, so the two forms cannot be told apart
        // afterwards.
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
        // Shared by qreg and creg: both types are built from a name and a size in that order.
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
        // The fields take the arguments before the parameter names, unlike the order in which they
        // are read.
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
        // Fields are ordered name, qubits, params, body, which again differs from the reading
        // order of params before qubits.
        return GateDefinition{std::move(*name), std::move(*qubits), std::move(*params), std::move(*body)};
    }

    // Gate applications up to the closing brace. The first token must be an
    // identifier or the brace; after an application, anything but an
    // identifier ends the body.
    Read<std::vector<GateApplication>> gate_body() {
        std::vector<GateApplication> body;
        // The opening brace was already taken by gate_definition.
        if (at_end()) return fail(ReaderError::SourceError);
        if (next_is(TokenKind::RBrace)) {
            advance();
            return body;
        }
        if (!next_is(TokenKind::Identifier)) return fail(ReaderError::MissingIdentifier);
        while (next_is(TokenKind::Identifier)) {
            // Owned copies are required because each application_view call clears and refills the
            // shared buffers that the previous view points into.
            auto application = gate_application();
            if (!application) return fail(application.error());
            body.push_back(std::move(*application));
        }
        // A non-identifier such as "barrier" inside a body stops the loop and then fails here with
        // SourceError.
        if (auto close = expect_punctuation(TokenKind::RBrace); !close) return fail(close.error());
        return body;
    }

    Read<GateApplication> gate_application() {
        auto view = application_view();
        if (!view) return fail(view.error());
        return owned_application(*view);
    }

    // Name, optional parameter list, arguments, semicolon; read into the
    // parser's buffers, which the next application reuses.
    Read<ApplicationView> application_view() {
        // Callers enter only when current_ is an Identifier. The name stays a view of the token
        // text, not a copy.
        const std::string_view name = current_.text;
        advance();
        // Cleared before the "(" test so an application without parameters does not carry over the
        // previous application's parameters.
        param_tokens_.clear();
        param_ends_.clear();
        if (next_is(TokenKind::LParen)) {
            advance();
            if (auto params = parameter_list(); !params) return fail(params.error());
        }
        arguments_.clear();
        // At least one argument is required: a bare "h;" fails in argument_view with
        // MissingIdentifier.
        do {
            auto next = argument_view();
            if (!next) return fail(next.error());
            arguments_.push_back(*next);
        } while (next_is(TokenKind::Comma) && (advance(), true));
        if (auto end = expect_semicolon(); !end) return fail(end.error());
        return ApplicationView{name, arguments_, param_tokens_, param_ends_};
    }

    // After the opening parenthesis: parameters up to the closing one.
    Read<void> parameter_list() {
        if (next_is(TokenKind::RParen)) {
            advance();
            return {};
        }
        while (true) {
            parameter_tokens();
            // Records the token count reached after each parameter, so each parameter is the run
            // of tokens between the previous end and its own. For "(a*(b+c), d)", param_tokens_
            // holds a * ( b + c ) d and param_ends_ becomes {7, 8}. An empty parameter, as in
            // "(,x)", records an end equal to the previous one.
            param_ends_.push_back(param_tokens_.size());
            if (!next_is(TokenKind::Comma)) break;
            advance();
        }
        // When parameter_tokens stopped at a token no parameter holds, the ")" is not there and
        // this fails with SourceError.
        if (auto close = expect_punctuation(TokenKind::RParen); !close) return fail(close.error());
        return {};
    }

    // One parameter: tokens up to a comma (at any nesting), the closing
    // parenthesis of the list, or a token that no parameter holds.
    void parameter_tokens() {
        std::size_t nesting = 0;
        while (!at_end()) {
            const Token token = current_;
            if (token.kind == TokenKind::LParen) {
                ++nesting;
            } else if (token.kind == TokenKind::RParen) {
                // Only a ")" at depth 0 ends the list. Balance inside is not checked beyond that,
                // and a comma ends the parameter even inside open parentheses.
                if (nesting == 0) break;
                --nesting;
            } else if (!is_parameter_token(token.kind)) {
                break;
            }
            param_tokens_.push_back(token);
            advance();
        }
    }

    Lexer lexer_;
    StatementSink& sink_;
    Token current_{{}, TokenKind::End};
    bool fault_ = false;
    // Buffers of the application being read.
    std::vector<ArgumentView> arguments_;
    std::vector<Token> param_tokens_;
    std::vector<std::size_t> param_ends_;
};

// Keeps every statement, for callers that want the program as a whole.
class ProgramBuilder final : public StatementSink {
public:
    explicit ProgramBuilder(Program& program) : program_(program) {}
    void gate_application(const ApplicationView& application) override {
        // Copies the view because the parser reuses its buffers for the next application.
        program_.push_back(owned_application(application));
    }
    void quantum_register(std::string_view name, std::int32_t size) override {
        program_.push_back(QuantumRegister{std::string(name), size});
    }
    void gate_definition(GateDefinition&& definition) override { program_.push_back(std::move(definition)); }
    void other_statement(Statement&& statement) override { program_.push_back(std::move(statement)); }

private:
    Program& program_;
};

}  // namespace

// A real is written as the shortest text that reads back as its double: the
// front end takes a parameter that is one number straight from its token
// (plain_number in lowering.cpp), which relies on that.
void append_parameter_text(std::span<const Token> tokens, std::string& text) {
    // Appends without clearing `text`. Each token is wrapped in a space on both sides so
    // neighbouring tokens never run together. For example, the tokens 2, *, pi give " 2  *  pi ".
    for (const Token& token : tokens) {
        text += ' ';
        switch (token.kind) {
        case TokenKind::Real: text += shortest_decimal_text(real_value(token)); break;
        // Integers are written from their value, not their source text.
        case TokenKind::Integer: text += std::to_string(integer_value(token)); break;
        case TokenKind::Exp: text += '^'; break;
        default: text += token.text; break;
        }
        text += ' ';
    }
}

std::expected<void, ReaderError> read_statements(std::string_view text, StatementSink& sink) {
    return Parser(text, sink).program();
}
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
    // Reached only by a value outside the listed enumerators, since the switch returns for each
    // one.
    return "SourceError";
}

std::expected<Program, ReaderError> parse_program(std::string_view text) {
    Program program;
    ProgramBuilder builder(program);
    if (auto read = read_statements(text, builder); !read) return fail(read.error());
    return program;
}

std::expected<Program, ReaderError> read_qasm2(std::string_view source, std::string_view include_dir) {
    // `storage` is owned here so the preprocessed text can refer to it. It lives through
    // parse_program, whose Program holds its own strings.
    std::string storage;
    auto text = preprocessed_text(source, include_dir, storage);
    if (!text) return fail(text.error());
    return parse_program(*text);
}

}  // namespace palvek::qasm2

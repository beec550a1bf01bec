#include <algorithm>
#include <iterator>
#include <utility>

#include "parser_core.hpp"

namespace palvek::qasm3 {

// The Parser is built from the text and consumed by run; errors are returned inside the Program
// rather than thrown.
syntax::Program parse(std::string_view source) { return detail::Parser(source).run(); }

namespace detail {

using namespace syntax;

namespace {

// Maps each assignment token to its AssignOp and gives nullopt for any other token, so one switch
// serves both the test in is_assignment_operator and the conversion in parse_assignment.
std::optional<AssignOp> assignment_operator(TokenKind kind) {
    switch (kind) {
        case TokenKind::Equals: return AssignOp::Assign;
        case TokenKind::PlusEqual: return AssignOp::Add;
        case TokenKind::MinusEqual: return AssignOp::Sub;
        case TokenKind::AsteriskEqual: return AssignOp::Mul;
        case TokenKind::SlashEqual: return AssignOp::Div;
        case TokenKind::AmpersandEqual: return AssignOp::BitAnd;
        case TokenKind::PipeEqual: return AssignOp::BitOr;
        case TokenKind::TildeEqual: return AssignOp::BitNot;
        case TokenKind::CaretEqual: return AssignOp::BitXor;
        case TokenKind::ShiftLeftEqual: return AssignOp::Shl;
        case TokenKind::ShiftRightEqual: return AssignOp::Shr;
        case TokenKind::PercentEqual: return AssignOp::Mod;
        case TokenKind::DoubleAsteriskEqual: return AssignOp::Power;
        default: return std::nullopt;
    }
}

// A gate operand is a name or a hardware qubit. The parser peeks at this to tell a gate call such
// as "h q;" from an expression or an assignment.
bool starts_gate_operand(TokenKind kind) { return kind == TokenKind::Identifier || kind == TokenKind::HardwareQubit; }

// The text of a string literal without its quotes.
std::string_view unquote(std::string_view quoted) { return quoted.substr(1, quoted.size() - 2); }

// Strips only spaces and tabs from both ends. For example, "  shots 100\t" becomes "shots 100".
// Text that is all blanks gives an empty view.
std::string_view trim_blanks(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

bool is_assignment_operator(TokenKind kind) { return assignment_operator(kind).has_value(); }

// ---- infrastructure -------------------------------------------------------

Parser::Parser(std::string_view source) : source_(source), lexer_(source) {}

// The depth counter is raised on entry whether or not the check passes. ok_ turns false when the
// limit is passed or the stack guard reports no room. The error goes through error_here, so it is
// recorded only if the statement has no error yet.
Parser::DepthGuard::DepthGuard(Parser& parser) : parser_(parser), ok_(++parser.depth_ <= kMaxNestingDepth) {
    if (!ok_) {
        parser_.error_here("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    } else if (!parser_.stack_.has_room()) {
        ok_ = false;
        parser_.error_here("nesting too deep for the thread's stack");
    }
}

// The cursor never moves past EndOfFile, so at the end every call returns the same EOF token. Any
// loop that advances must also test for EndOfFile or it will not end.
const Token& Parser::advance() {
    const Token& token = peek();
    if (token.kind != TokenKind::EndOfFile) ++pos_;
    return token;
}

// Consumes the token only when it matches; otherwise the cursor stays where it is.
bool Parser::accept(TokenKind kind) {
    if (!check(kind)) return false;
    advance();
    return true;
}

// On a mismatch the error is recorded but nothing is consumed. The caller goes on as if the token
// were present, and recovery is left to synchronize.
bool Parser::expect(TokenKind kind) {
    if (accept(kind)) return true;
    error_here("expected " + std::string(describe(kind)) + ", found " + std::string(describe(peek().kind)));
    return false;
}

// The token is copied rather than referenced, so it stays valid if reading on makes tokens_ grow.
// On failure, the name is empty, carries the current position and nothing is consumed.
Name Parser::expect_name() {
    const Token token = peek();
    if (token.kind != TokenKind::Identifier) {
        error_here("expected an identifier, found " + std::string(describe(token.kind)));
        return Name{"", token.position};
    }
    advance();
    return Name{text(token), token.position};
}

// Keeps only the first error of the current statement. Later errors are usually knock-on effects,
// so they are dropped until parse_statement clears the flag for the next statement.
void Parser::error(std::string message, Position at) {
    if (statement_failed_) return;
    statement_failed_ = true;
    program_.errors.push_back({std::move(message), at});
}

// Reports the error at the token about to be read.
void Parser::error_here(std::string message) { error(std::move(message), peek().position); }

// Skips the rest of a statement that failed: up to and including its ';', or
// up to the '}' that closes the enclosing scope, stepping over whole nested
// scopes. Always moves on by at least one token.
void Parser::synchronize(std::size_t statement_start) {
    // If the failed statement's last consumed token already closed it (a ';' or a '}'), there is
    // nothing left to skip.
    if (pos_ > statement_start) {
        const TokenKind last = tokens_[pos_ - 1].kind;
        if (last == TokenKind::Semicolon || last == TokenKind::RBrace) return;
    }
    // Counts the braces opened while skipping, so a ';' or '}' inside a nested scope does not end
    // the skip early.
    int depth = 0;
    while (!check(TokenKind::EndOfFile)) {
        const TokenKind kind = peek().kind;
        // A '}' at depth zero closes the enclosing scope. It is left unconsumed so that
        // parse_scope's expect can take it.
        if (kind == TokenKind::RBrace && depth == 0) break;
        advance();
        if (kind == TokenKind::LBrace) ++depth;
        if (kind == TokenKind::RBrace) --depth;
        // A ';' at depth zero ends the broken statement and is consumed with it.
        if (kind == TokenKind::Semicolon && depth == 0) return;
    }
    // Guarantees progress. A stray '}' at top level, for example, fails as "expected a statement",
    // the loop above breaks on it at once, and without this step run would parse the same '}'
    // forever.
    if (pos_ == statement_start && !check(TokenKind::EndOfFile)) advance();
}

// Lexes on demand until index at exists or the EOF token has been produced. Any index past the end
// gives the last token, which is then EOF, so peeking far ahead never reads out of range.
const Token& Parser::lex_up_to(std::size_t at) const {
    while (at >= tokens_.size() && (tokens_.empty() || tokens_.back().kind != TokenKind::EndOfFile)) {
        lexer_.lex_more(tokens_);
    }
    return tokens_[std::min(at, tokens_.size() - 1)];
}

// Drops the tokens consumed so far so the buffer holds only about one top-level statement.
// tokens_used_ keeps the running total, so "tokens_used_ == 0" still means nothing has been
// consumed yet.
void Parser::drop_used_tokens() {
    tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(pos_));
    tokens_used_ += pos_;
    pos_ = 0;
}

// Called only between top-level statements. That is why the buffer can be trimmed here: no earlier
// index, such as a backtracking point saved in parse_defcal, can still be in use.
std::optional<Stmt> Parser::next() {
    drop_used_tokens();
    // OPENQASM is taken as the version statement only when it is the very first token of the text.
    // Anywhere else, parse_keyword_statement reports it as misplaced.
    if (tokens_used_ == 0 && check(TokenKind::OpenQasm)) {
        const Position at = advance().position;
        Version version;
        if (check(TokenKind::VersionSpecifier)) version.number = text(advance());
        else error_here("expected a version number after OPENQASM");
        expect_semicolon();
        // After drop_used_tokens, the statement began at index 0. The flag is cleared by hand
        // because this path does not go through parse_statement.
        if (statement_failed_) synchronize(0);
        statement_failed_ = false;
        return Stmt{std::move(version), at};
    }
    // End of input stops run's loop.
    if (check(TokenKind::EndOfFile)) return std::nullopt;
    return parse_statement();
}

Program Parser::run() {
    while (auto statement = next()) program_.statements.push_back(std::move(*statement));
    // Lexer errors come first in the result, followed by parser errors in the order they were
    // found, so the list is not sorted by position.
    program_.errors = take_errors();
    return std::move(program_);
}

// Moves the errors out and empties the parser's list, so a second call returns only errors found
// since the first.
std::vector<SyntaxError> Parser::take_errors() {
    std::vector<SyntaxError> errors;
    for (auto& e : lexer_.take_errors()) errors.push_back({std::move(e.message), e.position});
    std::ranges::move(program_.errors, std::back_inserter(errors));
    program_.errors.clear();
    return errors;
}

// The guard is set up before the '{' is read. When the limit is hit, the brace is consumed but its
// contents are not; the error already recorded makes the enclosing parse_statement resynchronize.
std::vector<Stmt> Parser::parse_scope() {
    DepthGuard guard(*this);
    std::vector<Stmt> statements;
    expect(TokenKind::LBrace);
    if (!guard.ok()) return statements;
    while (!check(TokenKind::RBrace) && !check(TokenKind::EndOfFile)) statements.push_back(parse_statement());
    expect(TokenKind::RBrace);
    return statements;
}

// Either a braced scope or one bare statement, as in "if (c) x = 1;". The result is the same Body
// shape in both cases.
Body Parser::parse_body() {
    if (check(TokenKind::LBrace)) return Body{parse_scope()};
    Body body;
    body.statements.push_back(parse_statement());
    return body;
}

// Saves the enclosing statement's failure flag and restores it on exit. A nested statement
// therefore starts clean, can report its own first error and recovers locally, and its failure
// does not mark the statement that contains it.
Stmt Parser::parse_statement() {
    const bool outer_failed = std::exchange(statement_failed_, false);
    const std::size_t start = pos_;
    const Position at = peek().position;
    // This placeholder is returned when the depth guard fails; every other path replaces it.
    Stmt statement{Break{}, at};
    {
        DepthGuard guard(*this);
        if (guard.ok()) {
            std::vector<std::string_view> annotations;
            while (check(TokenKind::Annotation)) annotations.push_back(text(advance()));
            if (check(TokenKind::LBrace)) {
                if (!annotations.empty()) error_here("annotations must precede a statement, not a scope");
                statement = Stmt{Block{parse_scope()}, at};
            } else if (check(TokenKind::Pragma)) {
                if (!annotations.empty()) error_here("annotations cannot precede a pragma");
                const std::string_view line = text(advance());
                const std::string_view content = trim_blanks(line.substr(line.find("pragma") + 6));
                if (content.empty()) error("a pragma needs content", at);
                statement = Stmt{Pragma{content}, at};
            } else {
                statement = parse_keyword_statement();
                // The statement is dated from its first token, annotations included, not from
                // wherever the specific parser placed it.
                statement.position = at;
            }
            statement.annotations = std::move(annotations);
        }
    }
    // Skips from this statement's own start, so the tokens of the broken statement, annotations
    // included, are not parsed again as a new one.
    if (statement_failed_) synchronize(start);
    statement_failed_ = outer_failed;
    return statement;
}

// ---- statement forms ------------------------------------------------------

Stmt Parser::parse_keyword_statement() {
    // The token is copied so its kind and position stay usable after advance and later lexing.
    const Token token = peek();
    const Position at = token.position;
    switch (token.kind) {
        case TokenKind::Include: {
            advance();
            std::string_view path;
            // The path is kept without its quotes. When the string is missing, it stays empty and
            // the error is recorded.
            if (check(TokenKind::StringLiteral)) path = unquote(text(advance()));
            else error_here("expected a quoted file name after include");
            expect_semicolon();
            return Stmt{Include{path}, at};
        }
        // The grammar name is checked but not stored; only the kind of calibration is kept.
        case TokenKind::DefcalGrammar:
            advance();
            if (!accept(TokenKind::StringLiteral)) error_here("expected a quoted grammar name after defcalgrammar");
            expect_semicolon();
            return Stmt{Calibration{Calibration::Kind::DefcalGrammar}, at};
        case TokenKind::Def: return parse_subroutine_definition();
        // The keyword is consumed here because parse_calibration_body begins at the '{'.
        case TokenKind::Cal: advance(); return parse_calibration_body(Calibration::Kind::Cal);
        case TokenKind::Defcal: return parse_defcal();
        case TokenKind::Gate: return parse_gate_definition();
        case TokenKind::Extern: return parse_extern();
        case TokenKind::Box: return parse_box();
        case TokenKind::Let: return parse_alias();
        case TokenKind::Break: advance(); expect_semicolon(); return Stmt{Break{}, at};
        case TokenKind::Continue: advance(); expect_semicolon(); return Stmt{Continue{}, at};
        case TokenKind::End: advance(); expect_semicolon(); return Stmt{End{}, at};
        case TokenKind::If: return parse_if();
        case TokenKind::For: return parse_for();
        case TokenKind::While: return parse_while();
        case TokenKind::Switch: return parse_switch();
        case TokenKind::Return: {
            advance();
            Return result;
            // A bare "return;" leaves value empty. Otherwise the value may be an expression or a
            // measurement.
            if (!check(TokenKind::Semicolon)) result.value = parse_value_or_measure();
            expect_semicolon();
            return Stmt{std::move(result), at};
        }
        case TokenKind::Nop: {
            advance();
            // Operands are optional, so "nop;" gives an empty list.
            Nop nop{parse_gate_operands(false)};
            expect_semicolon();
            return Stmt{std::move(nop), at};
        }
        case TokenKind::Input:
        case TokenKind::Output: {
            advance();
            IoDeclaration io;
            // One case serves both keywords; the token's kind decides the direction.
            io.input = token.kind == TokenKind::Input;
            if (auto type = parse_type_if_present(false)) io.type = std::move(*type);
            else error_here("expected a type after " + std::string(describe(token.kind)));
            // The name follows the type, as in "input float[64] theta;".
            io.name = expect_name();
            expect_semicolon();
            return Stmt{std::move(io), at};
        }
        case TokenKind::Const: {
            advance();
            // A const declaration takes a scalar type and, through the true flag, must have an
            // initializer.
            TypeSpec type = parse_scalar_type();
            return parse_classical_declaration(std::move(type), true);
        }
        case TokenKind::Qreg:
        case TokenKind::Creg: {
            advance();
            OldStyleDeclaration declaration;
            // The old forms put the size after the name, as in "qreg q[2];". The qubit case below
            // puts it before the name, as in "qubit[2] q;".
            declaration.quantum = token.kind == TokenKind::Qreg;
            declaration.name = expect_name();
            declaration.size = parse_designator_if_present();
            expect_semicolon();
            return Stmt{std::move(declaration), at};
        }
        case TokenKind::Qubit: {
            advance();
            QuantumDeclaration declaration;
            declaration.size = parse_designator_if_present();
            declaration.name = expect_name();
            expect_semicolon();
            return Stmt{std::move(declaration), at};
        }
        case TokenKind::Delay: {
            advance();
            // The duration in brackets is required. The operands are not, so "delay[10ns];" parses
            // with an empty operand list.
            expect(TokenKind::LBracket);
            Expr duration = parse_expression();
            expect(TokenKind::RBracket);
            Delay delay{std::move(duration), parse_gate_operands(false)};
            expect_semicolon();
            return Stmt{std::move(delay), at};
        }
        case TokenKind::Reset: {
            advance();
            // A reset takes exactly one operand; a comma after it fails at the ';'.
            Reset reset{parse_gate_operand()};
            expect_semicolon();
            return Stmt{std::move(reset), at};
        }
        case TokenKind::Barrier: {
            advance();
            Barrier barrier{parse_gate_operands(false)};
            expect_semicolon();
            return Stmt{std::move(barrier), at};
        }
        case TokenKind::Measure: return parse_measure_arrow();
        case TokenKind::Inv:
        case TokenKind::Pow:
        case TokenKind::Ctrl:
        case TokenKind::NegCtrl:
        // Modifier chains such as "ctrl @ x a, b;" are read first, then the gate they apply to.
        case TokenKind::GPhase: return parse_gate_call(parse_modifiers());
        case TokenKind::Identifier: return parse_identifier_led();
        // Reached only when OPENQASM is not the first token, since next handles that case.
        case TokenKind::OpenQasm:
            error_here("the version statement must be the first statement");
            return Stmt{Break{}, at};
        default:
            break;
    }
    // Anything that is not a keyword statement is tried as a type-led declaration or cast, and
    // then as an expression.
    if (starts_type(token.kind)) return parse_declaration_or_cast();
    if (starts_expression(token.kind)) return parse_expression_statement(parse_expression());
    error_here("expected a statement, found " + std::string(describe(token.kind)));
    return Stmt{Break{}, at};
}

// The statement takes the expression's position; parse_statement overwrites it when called through
// there.
Stmt Parser::parse_expression_statement(Expr expression) {
    const Position at = expression.position;
    expect_semicolon();
    return Stmt{ExpressionStatement{std::move(expression)}, at};
}

Stmt Parser::parse_assignment(IndexedIdentifier target) {
    const Position at = target.name.position;
    // The dereference needs the current token to be an assignment operator. Every caller checks
    // is_assignment_operator first.
    const AssignOp op = *assignment_operator(advance().kind);
    Expr value = parse_value_or_measure();
    expect_semicolon();
    return Stmt{Assignment{std::move(target), op, std::move(value)}, at};
}

// An identifier opens a gate call, an assignment or an expression; which one
// shows only after its parentheses and brackets, so those are read first and
// the statement is decided by what follows them.
Stmt Parser::parse_identifier_led() {
    // Looks one token past the name. "h q;" is a gate call at once. "rx(0.5) q;" and "f(x);" both
    // need their parentheses read before the form is known.
    const Position at = peek().position;
    const TokenKind next = peek(1).kind;
    if (starts_gate_operand(next)) return parse_gate_call({});
    if (next == TokenKind::LParen) {
        Name name = expect_name();
        advance();
        auto arguments = parse_expression_list(TokenKind::RParen);
        expect(TokenKind::RParen);
        std::optional<IndexOperator> bracket;
        const Position bracket_at = peek().position;
        if (check(TokenKind::LBracket)) bracket = parse_index_operator();
        // An operand after the closing parenthesis, or after a bracket that follows it, makes this
        // a gate call with parameters, as in "rx(0.5)[20ns] q;".
        if (starts_gate_operand(peek().kind)) {
            std::optional<Expr> duration;
            if (bracket) {
                auto* items = std::get_if<std::vector<Expr>>(&bracket->content);
                // Only one plain expression can be a duration. "[1, 2]" or "[0:3]" are reported at
                // the bracket, and the call goes on without a duration.
                if (items && items->size() == 1 && !std::holds_alternative<Range>(items->front().kind)) {
                    duration = std::move(items->front());
                } else {
                    error("a gate duration is one expression in brackets", bracket_at);
                }
            }
            return finish_gate_call({}, std::move(name), false, std::move(arguments), std::move(duration));
        }
        // Not a gate call: the name and its arguments become a call expression, indexed if a
        // bracket followed. Parsing then goes on with any further postfix and operator tokens.
        Expr call = make(Call{std::move(name), std::move(arguments)}, at);
        if (bracket) call = make(Index{std::move(call), std::move(*bracket)}, bracket_at);
        return parse_expression_statement(continue_expression(parse_postfix(std::move(call))));
    }
    if (next == TokenKind::LBracket) {
        IndexedIdentifier target = parse_indexed_identifier();
        // "h[10ns] q;" is a gate with a duration and no parameters. Only one bracket group holding
        // one non-range item can be read that way. "x[0][1] q" is not one, and ends up as an
        // expression statement.
        if (starts_gate_operand(peek().kind) && target.indexes.size() == 1) {
            auto* items = std::get_if<std::vector<Expr>>(&target.indexes.front().content);
            if (items && items->size() == 1 && !std::holds_alternative<Range>(items->front().kind)) {
                return finish_gate_call({}, std::move(target.name), false, std::nullopt, std::move(items->front()));
            }
        }
        // "x[0] = 1;" and "x[0] += 1;" become assignments to the indexed target.
        if (is_assignment_operator(peek().kind)) return parse_assignment(std::move(target));
        // Otherwise, the indexes already read are rebuilt into an expression, one Index per
        // bracket group, and the rest of the expression is parsed after them.
        Expr value = make(Identifier{target.name.text}, at);
        for (auto& index : target.indexes) value = make(Index{std::move(value), std::move(index)}, at);
        return parse_expression_statement(continue_expression(std::move(value)));
    }
    // A plain name followed by an assignment operator, as in "x += 1;".
    if (is_assignment_operator(next)) return parse_assignment(parse_indexed_identifier());
    return parse_expression_statement(parse_expression());
}

// Reads modifiers up to the first token that is not one, each followed by '@'. For example,
// "ctrl(2) @ inv @ x a, b, c;" gives Ctrl with argument 2 and then Inv, leaving the cursor on "x".
std::vector<Modifier> Parser::parse_modifiers() {
    std::vector<Modifier> modifiers;
    while (true) {
        const Position at = peek().position;
        // Starts as Inv with no argument, which is exactly what an "inv" token needs; the other
        // cases overwrite it.
        Modifier modifier{ModifierKind::Inv, std::nullopt, at};
        switch (peek().kind) {
            case TokenKind::Inv:
                advance();
                break;
            case TokenKind::Pow:
                advance();
                modifier.kind = ModifierKind::Pow;
                // pow needs its exponent in parentheses, while ctrl and negctrl may leave out
                // their count.
                expect(TokenKind::LParen);
                modifier.argument = parse_expression();
                expect(TokenKind::RParen);
                break;
            case TokenKind::Ctrl:
            case TokenKind::NegCtrl:
                modifier.kind = advance().kind == TokenKind::Ctrl ? ModifierKind::Ctrl : ModifierKind::NegCtrl;
                if (accept(TokenKind::LParen)) {
                    modifier.argument = parse_expression();
                    expect(TokenKind::RParen);
                }
                break;
            default:
                return modifiers;
        }
        // A missing '@' is reported, but the modifier is still kept and reading goes on.
        expect(TokenKind::At);
        modifiers.push_back(std::move(modifier));
    }
}

Stmt Parser::parse_gate_call(std::vector<Modifier> modifiers) {
    Name name;
    bool is_gphase = false;
    // The gphase keyword has no identifier token, so the name is made up from the keyword and its
    // position.
    if (check(TokenKind::GPhase)) {
        name = Name{"gphase", advance().position};
        is_gphase = true;
    } else {
        name = expect_name();
    }
    std::optional<std::vector<Expr>> params;
    if (accept(TokenKind::LParen)) {
        params = parse_expression_list(TokenKind::RParen);
        expect(TokenKind::RParen);
    }
    std::optional<Expr> duration;
    if (accept(TokenKind::LBracket)) {
        duration = parse_expression();
        expect(TokenKind::RBracket);
    }
    return finish_gate_call(std::move(modifiers), std::move(name), is_gphase, std::move(params), std::move(duration));
}

Stmt Parser::finish_gate_call(std::vector<Modifier> modifiers, Name name, bool is_gphase,
                              std::optional<std::vector<Expr>> params, std::optional<Expr> duration) {
    // A call with modifiers is dated from its first modifier, so "inv @ h q;" starts at "inv".
    const Position at = modifiers.empty() ? name.position : modifiers.front().position;
    GateCall call{std::move(modifiers), std::move(name), is_gphase, std::move(params), std::nullopt, {}};
    // The duration, when present, is moved into a Box inside the call.
    if (duration) call.duration = Box<Expr>(std::move(*duration));
    // Only gphase may go without operands, since "f(x);" is a subroutine call.
    call.operands = parse_gate_operands(!is_gphase);
    expect_semicolon();
    return Stmt{std::move(call), at};
}

std::vector<GateOperand> Parser::parse_gate_operands(bool required) {
    std::vector<GateOperand> operands;
    // Optional operand lists return empty when the next token cannot start an operand.
    if (!required && !starts_gate_operand(peek().kind)) return operands;
    operands.reserve(3);  // gates act on one to three qubits; saves regrowing
    do {
        if (!operands.empty() && !starts_gate_operand(peek().kind)) break;  // trailing comma
        operands.push_back(parse_gate_operand());
    } while (accept(TokenKind::Comma));
    return operands;
}

Stmt Parser::parse_declaration_or_cast() {
    const Position at = peek().position;
    auto parsed = parse_type_if_present(false);
    if (!parsed) return Stmt{Break{}, at};  // nesting limit reached, already reported
    TypeSpec type = std::move(*parsed);
    // A type followed by '(' is a cast used as an expression, as in "int(x) + 1;". Otherwise it is
    // a declaration.
    if (check(TokenKind::LParen)) {
        Expr cast = parse_postfix(parse_cast(std::move(type), at));
        return parse_expression_statement(continue_expression(std::move(cast)));
    }
    return parse_classical_declaration(std::move(type), false);
}

Stmt Parser::parse_classical_declaration(TypeSpec type, bool is_const) {
    // This position is the name's, since the type has already been read. parse_statement replaces
    // it with the statement's start.
    const Position at = peek().position;
    ClassicalDeclaration declaration{std::move(type), expect_name(), std::nullopt, is_const};
    // A const needs an initializer, and its absence is reported by expect. Other declarations may
    // leave it out.
    if (is_const) {
        expect(TokenKind::Equals);
        declaration.value = parse_declaration_value();
    } else if (accept(TokenKind::Equals)) {
        declaration.value = parse_declaration_value();
    }
    expect_semicolon();
    return Stmt{std::move(declaration), at};
}

Stmt Parser::parse_gate_definition() {
    const Position at = advance().position;
    GateDefinition gate;
    gate.name = expect_name();
    // The lambda reads comma-separated names. With allow_empty, an immediately closing token gives
    // an empty list, so "gate g() q {}" is accepted; the qubit list is called without it and needs
    // at least one name.
    auto identifier_list = [this](bool allow_empty, TokenKind close) {
        std::vector<Name> names;
        if (allow_empty && check(close)) return names;
        do {
            if (!names.empty() && !check(TokenKind::Identifier)) break;  // trailing comma
            names.push_back(expect_name());
        } while (accept(TokenKind::Comma));
        return names;
    };
    if (accept(TokenKind::LParen)) {
        gate.params = identifier_list(true, TokenKind::RParen);
        expect(TokenKind::RParen);
    }
    // The qubit list ends where the body's '{' begins.
    gate.qubits = identifier_list(false, TokenKind::LBrace);
    gate.body = parse_scope();
    return Stmt{std::move(gate), at};
}

// An optional "-> type" after the arguments.
std::optional<TypeSpec> Parser::parse_return_signature() {
    if (!accept(TokenKind::Arrow)) return std::nullopt;
    return parse_scalar_type();
}

std::optional<ArgumentDefinition> Parser::parse_argument_definition() {
    auto type = parse_type_if_present(true);
    // Arrays are refused as argument types here.
    if (!type || type->name == TypeName::Array) {
        error_here("expected an argument type");
        return std::nullopt;
    }
    ArgumentDefinition argument{std::move(*type), expect_name()};
    // The size of a qreg or creg argument comes after its name, as in "qreg q[2]".
    if (argument.type.name == TypeName::Qreg || argument.type.name == TypeName::Creg) {
        argument.type.designator = parse_designator_if_present();
    }
    return argument;
}

Stmt Parser::parse_subroutine_definition() {
    const Position at = advance().position;
    SubroutineDefinition def;
    def.name = expect_name();
    expect(TokenKind::LParen);
    if (!check(TokenKind::RParen)) {
        do {
            if (!def.arguments.empty() && check(TokenKind::RParen)) break;  // trailing comma
            auto argument = parse_argument_definition();
            // A bad argument ends the list; its error is already recorded, and the expect below
            // adds nothing new.
            if (!argument) break;
            def.arguments.push_back(std::move(*argument));
        } while (accept(TokenKind::Comma));
    }
    expect(TokenKind::RParen);
    def.return_type = parse_return_signature();
    def.body = parse_scope();
    return Stmt{std::move(def), at};
}

Stmt Parser::parse_extern() {
    const Position at = advance().position;
    ExternDeclaration declaration;
    declaration.name = expect_name();
    expect(TokenKind::LParen);
    if (!check(TokenKind::RParen)) {
        do {
            if (!declaration.arguments.empty() && check(TokenKind::RParen)) break;  // trailing comma
            auto type = parse_type_if_present(true);
            // Extern arguments are types without names. Arrays and quantum types are refused.
            if (!type || type->name == TypeName::Array || type->name == TypeName::Qubit ||
                type->name == TypeName::Qreg) {
                error_here("expected an extern argument type");
                break;
            }
            if (type->name == TypeName::Creg) type->designator = parse_designator_if_present();
            declaration.arguments.push_back(std::move(*type));
        } while (accept(TokenKind::Comma));
    }
    expect(TokenKind::RParen);
    declaration.return_type = parse_return_signature();
    expect_semicolon();
    return Stmt{std::move(declaration), at};
}

// A nested if in the then branch takes any following else itself, so "if (a) if (b) x; else y;"
// gives the else to the inner if.
Stmt Parser::parse_if() {
    const Position at = advance().position;
    expect(TokenKind::LParen);
    Expr condition = parse_expression();
    expect(TokenKind::RParen);
    Body then_body = parse_body();
    std::optional<Body> else_body;
    if (accept(TokenKind::Else)) else_body = parse_body();
    return Stmt{If{std::move(condition), std::move(then_body), std::move(else_body)}, at};
}

Stmt Parser::parse_for() {
    const Position at = advance().position;
    TypeSpec type = parse_scalar_type();
    Name variable = expect_name();
    expect(TokenKind::In);
    // This start value is replaced in every branch below.
    Expr iterable{Literal{LiteralKind::DecimalInt, "0"}, peek().position};
    // The iterable is a set in braces, a range in brackets or any expression.
    if (check(TokenKind::LBrace)) {
        iterable = parse_set();
    } else if (check(TokenKind::LBracket)) {
        const Position range_at = advance().position;
        std::optional<Expr> start;
        // A leading ':' leaves the start out, as in "[:5]".
        if (!check(TokenKind::Colon)) start = parse_expression();
        iterable = parse_range_after(std::move(start), range_at);
        expect(TokenKind::RBracket);
    } else {
        iterable = parse_expression();
    }
    Body body = parse_body();
    return Stmt{For{std::move(type), std::move(variable), std::move(iterable), std::move(body)}, at};
}

Stmt Parser::parse_while() {
    const Position at = advance().position;
    expect(TokenKind::LParen);
    Expr condition = parse_expression();
    expect(TokenKind::RParen);
    Body body = parse_body();
    return Stmt{While{std::move(condition), std::move(body)}, at};
}

Stmt Parser::parse_switch() {
    const Position at = advance().position;
    expect(TokenKind::LParen);
    Switch result{parse_expression(), {}};
    expect(TokenKind::RParen);
    expect(TokenKind::LBrace);
    // Parsing of cases stops once this switch itself has failed. Errors inside a case body are
    // recovered within its own statements and do not stop it.
    while (!statement_failed_ && !check(TokenKind::RBrace) && !check(TokenKind::EndOfFile)) {
        SwitchCase item;
        if (accept(TokenKind::Default)) {
            item.is_default = true;
        } else if (accept(TokenKind::Case)) {
            // Case values run until the '{' of the case body.
            item.labels = parse_expression_list(TokenKind::LBrace);
            // An empty value list is reported, but the body is still parsed so the scope's braces
            // stay balanced.
            if (item.labels.empty()) error_here("a case needs at least one value");
        } else {
            error_here("expected case or default, found " + std::string(describe(peek().kind)));
            break;
        }
        item.body = parse_scope();
        result.cases.push_back(std::move(item));
    }
    expect(TokenKind::RBrace);
    return Stmt{std::move(result), at};
}

// The duration in brackets is optional; the braced body is required.
Stmt Parser::parse_box() {
    const Position at = advance().position;
    BoxStatement box;
    if (accept(TokenKind::LBracket)) {
        box.duration = parse_expression();
        expect(TokenKind::RBracket);
    }
    box.body = parse_scope();
    return Stmt{std::move(box), at};
}

// The lexer delivers a calibration body's contents as a single token. An empty body has none, so
// that token is optional. The contents are not stored.
Stmt Parser::parse_calibration_body(Calibration::Kind kind) {
    const Position at = peek().position;
    expect(TokenKind::LBrace);
    accept(TokenKind::CalibrationBlock);
    expect(TokenKind::RBrace);
    return Stmt{Calibration{kind}, at};
}

// Checks the shape "defcal target(args) operands -> type { ... }" and keeps only the kind: the
// target, arguments, operands and return type are all discarded.
Stmt Parser::parse_defcal() {
    advance();
    switch (peek().kind) {
        case TokenKind::Measure:
        case TokenKind::Reset:
        case TokenKind::Delay:
        case TokenKind::Identifier:
            advance();
            break;
        default:
            error_here("expected a calibration target, found " + std::string(describe(peek().kind)));
    }
    if (accept(TokenKind::LParen)) {
        if (!check(TokenKind::RParen)) do {
            if (check(TokenKind::RParen)) break;  // trailing comma
            // An argument is a typed name or a constant expression; a type
            // followed by "(" is a cast.
            const std::size_t saved = pos_;
            auto type = parse_type_if_present(true);
            if (type && check(TokenKind::Identifier)) {
                advance();
                if (type->name == TypeName::Qreg || type->name == TypeName::Creg) parse_designator_if_present();
            } else {
                // Backtracking is possible because tokens are dropped only between top-level
                // statements, so index saved is still in the buffer.
                pos_ = saved;
                // A constant argument is parsed only to check it and step over it.
                parse_expression();
            }
        } while (accept(TokenKind::Comma));
        expect(TokenKind::RParen);
    }
    // At least one operand is required. A comma continues the list only when another operand
    // follows it, so a trailing comma is consumed and ends the list.
    do {
        if (!accept(TokenKind::HardwareQubit) && !accept(TokenKind::Identifier)) {
            error_here("expected a calibration operand, found " + std::string(describe(peek().kind)));
            break;
        }
    } while (accept(TokenKind::Comma) && (check(TokenKind::HardwareQubit) || check(TokenKind::Identifier)));
    // The return type is parsed only to step over it.
    parse_return_signature();
    return parse_calibration_body(Calibration::Kind::Defcal);
}

Stmt Parser::parse_measure_arrow() {
    const Position at = advance().position;
    MeasureArrow measure{parse_gate_operand(), std::nullopt};
    // The "-> target" part is optional, so "measure q;" is a statement of its own.
    if (accept(TokenKind::Arrow)) measure.target = parse_indexed_identifier();
    expect_semicolon();
    return Stmt{std::move(measure), at};
}

Stmt Parser::parse_alias() {
    const Position at = advance().position;
    Name name = expect_name();
    expect(TokenKind::Equals);
    Expr value = parse_expression();
    // Concatenations fold to the left, so "let r = a ++ b ++ c;" becomes (a ++ b) ++ c, each node
    // dated at its own "++".
    while (check(TokenKind::DoublePlus)) {
        const Position op_at = advance().position;
        Expr right = parse_expression();
        value = make(Binary{BinaryOp::Concatenate, std::move(value), std::move(right)}, op_at);
    }
    expect_semicolon();
    return Stmt{Alias{std::move(name), std::move(value)}, at};
}

}  // namespace detail
}  // namespace palvek::qasm3

#pragma once

// The recursive-descent parser shared by the statement and expression
// halves. Private to the library.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvek/qasm3/lexer.hpp"
#include "palvek/qasm3/parser.hpp"
#include "palvek/qasm3/syntax_tree.hpp"
#include "palvek/stack_budget.hpp"

namespace palvek::qasm3::detail {

class Parser {
public:
    // Nesting is bounded by depth and by the calling thread's stack.
    explicit Parser(std::string_view source);
    syntax::Program run();

    // Statement by statement, for passes that need not hold the whole tree:
    // the next top-level statement, or nothing at the end; then the errors,
    // lexical ones first.
    std::optional<syntax::Stmt> next();
    bool has_errors() const { return !program_.errors.empty() || lexer_.has_errors(); }
    std::vector<syntax::SyntaxError> take_errors();

    // ---- expressions (parser_expressions.cpp) ----
    syntax::Expr parse_expression(int min_precedence = 1);
    syntax::Expr continue_expression(syntax::Expr left);  // left is a parsed primary with its postfixes
    syntax::Expr parse_postfix(syntax::Expr primary);
    syntax::Expr parse_value_or_measure();          // expression or measure
    syntax::Expr parse_declaration_value();         // expression, measure or array literal
    syntax::IndexOperator parse_index_operator();
    bool lone_integer_index() const;
    std::vector<syntax::Expr> parse_expression_list(TokenKind close);
    syntax::Expr parse_set();
    syntax::Expr parse_range_after(std::optional<syntax::Expr> start, Position at);
    syntax::GateOperand parse_gate_operand();
    syntax::IndexedIdentifier parse_indexed_identifier();
    std::optional<syntax::TypeSpec> parse_type_if_present(bool allow_qubit_and_registers);
    syntax::TypeSpec parse_scalar_type();
    std::optional<Box<syntax::Expr>> parse_designator_if_present();

    // ---- statements (parser_statements.cpp) ----
    syntax::Stmt parse_statement();
    std::vector<syntax::Stmt> parse_scope();
    syntax::Body parse_body();

    // ---- token access ----
    // Tokens are lexed as they are first looked at, and the list holds those
    // of the current top-level statement only. Lexing more may move them, so
    // a token is copied, not referred to, where more are looked at before it
    // is used.
    [[gnu::always_inline]] const Token& peek(std::size_t ahead = 0) const {
        if (pos_ + ahead < tokens_.size()) [[likely]] return tokens_[pos_ + ahead];
        return lex_up_to(pos_ + ahead);
    }
    bool check(TokenKind kind) const { return peek().kind == kind; }
    bool accept(TokenKind kind);
    const Token& advance();
    bool expect(TokenKind kind);
    std::string_view text(const Token& token) const { return token.text(source_); }
    syntax::Name expect_name();
    void error(std::string message, Position at);
    void error_here(std::string message);

    // Limits nesting: while alive it counts one level; `ok` is false (and an
    // error recorded) once the limit is passed or the thread's stack is
    // nearly used up.
    class DepthGuard {
    public:
        explicit DepthGuard(Parser& parser);
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        bool ok() const { return ok_; }

    private:
        Parser& parser_;
        bool ok_;
    };

private:
    std::string_view source_;
    mutable std::vector<Token> tokens_;
    mutable TokenSource lexer_;
    std::size_t pos_ = 0;         // within tokens_
    std::size_t tokens_used_ = 0;  // before tokens_, by statements already parsed
    const StackBudget stack_;
    int depth_ = 0;
    bool statement_failed_ = false;  // one error per statement; the rest is recovery noise
    syntax::Program program_;

    const Token& lex_up_to(std::size_t at) const;
    void drop_used_tokens();
    void synchronize(std::size_t statement_start);
    void skip_balanced_until_statement_end();

    syntax::Expr parse_unary();
    syntax::Expr parse_primary();
    syntax::Expr parse_binary_rest(syntax::Expr left, int min_precedence);
    syntax::Expr parse_array_literal();
    syntax::Expr parse_cast(syntax::TypeSpec type, Position at);
    syntax::Expr make(decltype(syntax::Expr::kind) kind, Position at);
    syntax::TypeSpec parse_array_type(bool reference);

    syntax::Stmt parse_identifier_led();
    syntax::Stmt parse_gate_call(std::vector<syntax::Modifier> modifiers);
    syntax::Stmt finish_gate_call(std::vector<syntax::Modifier> modifiers, syntax::Name name, bool is_gphase,
                                  std::optional<std::vector<syntax::Expr>> params,
                                  std::optional<syntax::Expr> duration);
    std::vector<syntax::Modifier> parse_modifiers();
    std::vector<syntax::GateOperand> parse_gate_operands(bool required);
    syntax::Stmt parse_declaration_or_cast();
    syntax::Stmt parse_classical_declaration(syntax::TypeSpec type, bool is_const);
    syntax::Stmt parse_keyword_statement();
    syntax::Stmt parse_gate_definition();
    syntax::Stmt parse_subroutine_definition();
    syntax::Stmt parse_extern();
    syntax::Stmt parse_if();
    syntax::Stmt parse_for();
    syntax::Stmt parse_while();
    syntax::Stmt parse_switch();
    syntax::Stmt parse_box();
    syntax::Stmt parse_defcal();
    syntax::Stmt parse_calibration_body(syntax::Calibration::Kind kind);
    syntax::Stmt parse_measure_arrow();
    syntax::Stmt parse_alias();
    syntax::Stmt parse_expression_statement(syntax::Expr expression);
    syntax::Stmt parse_assignment(syntax::IndexedIdentifier target);
    std::optional<syntax::ArgumentDefinition> parse_argument_definition();
    std::optional<syntax::TypeSpec> parse_return_signature();
    void expect_semicolon() { expect(TokenKind::Semicolon); }
};

bool starts_expression(TokenKind kind);
// A scalar type keyword or "array".
bool starts_type(TokenKind kind);
bool is_assignment_operator(TokenKind kind);

}  // namespace palvek::qasm3::detail

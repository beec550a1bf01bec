#pragma once

// The semantic pass from syntax tree to analysed program, shared by its
// statement and expression halves. Private to the library.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palvek/qasm3/analysis.hpp"
#include "palvek/qasm3/syntax_tree.hpp"
#include "palvek/stack_budget.hpp"
#include "recent_lookups.hpp"

namespace palvek::qasm3::detail {

// The name in single quotes, as messages show it: 'q'.
std::string quoted(std::string_view name);

class Analyzer {
public:
    // With a consumer, top-level statements go to it one by one instead of
    // being collected.
    Analyzer(AnalysedProgram& out, const AnalyseOptions& options, StatementConsumer* consumer = nullptr);

    // Parses and analyses one text statement by statement, so the syntax tree
    // of only one top-level statement is alive at a time; analysed statements
    // are appended to `sink` when it is given.
    void analyse_text(std::string_view text, const std::string& file, std::vector<Stmt>* sink);

private:
    // Looked up by views of the source text, without building a string.
    struct NameHash {
        using is_transparent = void;
        // FNV-1a, inline: names are a few characters long, where the
        // library's general string hash costs more than the lookup itself.
        std::size_t operator()(std::string_view name) const {
            std::uint64_t hash = 14695981039346656037ull;
            for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<std::size_t>(hash);
        }
    };
    using Scope = std::unordered_map<std::string, SymbolId, NameHash, std::equal_to<>>;

    AnalysedProgram& out_;
    const AnalyseOptions& options_;
    const StackBudget stack_;  // for the whole text and its includes
    std::vector<Scope> scopes_;
    mutable RecentLookups recent_;
    std::string file_ = "no file";
    int include_depth_ = 0;
    int included_files_ = 0;
    std::size_t included_bytes_ = 0;
    StatementConsumer* consumer_ = nullptr;
    std::vector<Stmt>* top_level_ = nullptr;  // the list top-level statements are collected in
    bool syntax_error_seen_ = false;          // by any parser so far, before its errors are reported

    // Hands the statements collected at the top level to the consumer.
    void pass_on(std::vector<Stmt>& collected);

    // ---- reporting and names (analyzer_statements.cpp) ----
    SourceLocation at(Position position) const { return {file_, position.line, position.column}; }
    void semantic_error(SemanticErrorKind kind, std::string message, Position position);
    void unsupported(std::string construct, Position position);
    // Records a syntax error when the thread's stack is nearly used up, so a
    // pass over nested input stops before it runs out.
    bool out_of_stack(Position position);
    SymbolRef declare(const syntax::Name& name, Type type);
    SymbolRef declare_silently(std::string_view name, Type type);
    SymbolRef lookup(std::string_view name) const;
    SymbolRef resolve(std::string_view name, Position position);
    const Type& type_of(const SymbolRef& ref) const;
    void bind_predefined();
    void bind_standard_gates();
    void push_scope() {
        recent_.forget();
        scopes_.emplace_back();
    }
    void pop_scope() {
        recent_.forget();
        scopes_.pop_back();
    }

    // ---- statements (analyzer_statements.cpp) ----
    void statements(const std::vector<syntax::Stmt>& list, std::vector<Stmt>* sink);
    void statement(const syntax::Stmt& statement, std::vector<Stmt>* sink);
    void scoped(const std::vector<syntax::Stmt>& list);
    void include(const syntax::Include& include, Position position, std::vector<Stmt>* sink);
    void quantum_declaration(const syntax::QuantumDeclaration& declaration, std::vector<Stmt>* sink);
    void classical_declaration(const syntax::ClassicalDeclaration& declaration);
    void gate_definition(const syntax::GateDefinition& gate, std::vector<Stmt>* sink);
    void subroutine_definition(const syntax::SubroutineDefinition& def);
    void gate_call(const syntax::GateCall& call, std::vector<Stmt>* sink);
    void check_gate_counts(const syntax::GateCall& call, const SymbolRef& name, Position position);
    void calibration(const syntax::Calibration& calibration, Position position);

    // ---- expressions and types (analyzer_expressions.cpp) ----
    TExpr expression(const syntax::Expr& expr);
    TExpr literal(const syntax::Literal& literal, Position position, bool negated);
    TExpr unary(const syntax::Unary& unary, Position position);
    TExpr binary(const syntax::Binary& binary, Position position);
    TExpr binary_link(TExpr left, const syntax::Binary& binary, Position position);
    TExpr index(const syntax::Index& index);
    IndexOperator index_operator(const syntax::IndexOperator& index);
    TExpr gate_operand(const syntax::GateOperand& operand);
    std::vector<TExpr> gate_operands(const std::vector<syntax::GateOperand>& operands);
    std::vector<TExpr> expressions(const std::vector<syntax::Expr>& list);
    Type type(const syntax::TypeSpec& spec, Position position);
    std::optional<std::uint32_t> size_designator(const std::optional<Box<syntax::Expr>>& designator,
                                                 std::string_view what, Position position);
};

}  // namespace palvek::qasm3::detail

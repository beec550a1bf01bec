#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvek/qasm3/symbols.hpp"
#include "palvek/qasm3/typed_expression.hpp"

namespace palvek::qasm3 {

// ---- statements -----------------------------------------------------------

struct Stmt;

// qubit q; qubit[3] r;  (old-style qreg declarations bind nothing and never
// appear as this statement)
struct QuantumDeclaration {
    SymbolRef name;
    friend bool operator==(const QuantumDeclaration&, const QuantumDeclaration&) = default;
};

// gate name(params) qubits { body }
struct GateDefinition {
    SymbolRef name;
    std::optional<std::vector<SymbolRef>> params;  // absent when written without parentheses
    std::vector<SymbolRef> qubits;
    std::vector<Stmt> body;
    friend bool operator==(const GateDefinition&, const GateDefinition&) = default;
};

enum class GateModifierKind : std::uint8_t { Inv, Pow, Ctrl, NegCtrl };

struct GateModifier {
    GateModifierKind kind = GateModifierKind::Inv;
    std::optional<TExpr> argument;  // pow(k), ctrl(n), negctrl(n)
    friend bool operator==(const GateModifier&, const GateModifier&) = default;
};

// mods @ name(params)[duration] operands;
struct GateCall {
    SymbolRef name;
    std::optional<std::vector<TExpr>> params;  // absent when written without parentheses
    std::vector<TExpr> qubits;                 // GateOperand expressions
    std::vector<GateModifier> modifiers;
    std::optional<Box<TExpr>> duration;
    friend bool operator==(const GateCall&, const GateCall&) = default;
};

// Every statement kind the analysis keeps no detail of.
enum class OtherStatementKind : std::uint8_t {
    OldStyleDeclaration,  // qreg, creg
    ClassicalDeclaration,
    ConstDeclaration,
    IoDeclaration,
    Alias,
    Assignment,
    ExpressionStatement,
    SubroutineDefinition,
    ExternDeclaration,
    If,
    For,
    While,
    Switch,
    Break,
    Continue,
    Return,
    End,
    Block,
    Box,
    Barrier,
    Nop,
    Reset,
    Measure,
    Delay,
    GPhase,
    Pragma,
    Calibration,  // cal, defcal, defcalgrammar
    Include,      // include "stdgates.inc"; other includes are replaced by the file's statements
    Version,
};

struct OtherStatement {
    OtherStatementKind kind;
    friend bool operator==(const OtherStatement&, const OtherStatement&) = default;
};

struct Stmt {
    std::variant<QuantumDeclaration, GateDefinition, GateCall, OtherStatement> statement;
    friend bool operator==(const Stmt&, const Stmt&) = default;
};

// ---- diagnostics ----------------------------------------------------------

// 1-based line and column (in code points) within `file`; the main text is
// named "no file".
struct SourceLocation {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

struct SyntaxError {
    std::string message;
    SourceLocation location;
};

enum class SemanticErrorKind : std::uint8_t {
    UndefinedSymbol,      // a name used but not declared
    RedeclaredSymbol,     // a second declaration in the same scope
    NotAGate,             // a gate call whose name is not a gate
    ParamCountMismatch,   // gate call parameters differ from the definition
    QubitCountMismatch,   // gate call operands differ from the definition
    NotAQubitOperand,     // operand not a qubit, qubit register or hardware qubit
    IndexedNonRegister,   // index operator on something that is not a register
};

struct SemanticError {
    SemanticErrorKind kind;
    std::string message;
    SourceLocation location;
};

// A construct the analysis recognises but does not analyse; the program as a
// whole must then be refused with a text naming the construct.
struct UnsupportedConstruct {
    std::string construct;  // "operator '%'", "box block", "include file 'x.inc' cannot be read", ...
    SourceLocation location;
};

// ---- the analysed program -------------------------------------------------

struct AnalysedProgram {
    // Set when the main text or any file it includes does not parse.
    bool has_syntax_error() const { return !syntax_errors.empty(); }
    std::vector<SyntaxError> syntax_errors;

    // Errors of the main text, and apart from them those found inside
    // included files (which do not count against the main text).
    std::vector<SemanticError> semantic_errors;
    std::vector<SemanticError> include_semantic_errors;

    // Unsupported constructs anywhere, main text or includes, in the order
    // met. Consumers check these after the syntax-error flag and before the
    // semantic errors.
    std::vector<UnsupportedConstruct> unsupported;

    // Top-level statements in source order; an include of a file other than
    // stdgates.inc is replaced by that file's statements.
    std::vector<Stmt> statements;

    SymbolTable symbols;
};

struct AnalyseOptions {
    // Include search directories in the QASM3_PATH form (";"-separated,
    // double-quoted parts may hold ";"). When absent, the environment
    // variable QASM3_PATH is read at every include.
    std::optional<std::string> include_path;
    // Bind the standard gate set right after the predefined names, as an
    // include of "stdgates.inc" before the program would.
    bool bind_standard_gates = false;
};

// Lexes, parses and analyses one OpenQASM 3 text. Bad input never throws
// (only allocation failure does): every fault of the text is reported in the
// result.
AnalysedProgram analyze(std::string_view source, const AnalyseOptions& options = {});

// Takes each top-level statement the moment it is analysed, so a reader can
// act on a program statement by statement instead of holding all of it.
class StatementConsumer {
public:
    virtual ~StatementConsumer() = default;
    // `program` holds the symbols bound and the errors reported so far (its
    // statement list stays empty); `clean` is false once the text so far has
    // any error, syntax errors included, that will fail the program.
    virtual void consume(Stmt&& statement, const AnalysedProgram& program, bool clean) = 0;
};

// As analyze, but every top-level statement goes to `consumer` in source
// order and none is kept in the result.
AnalysedProgram analyze_each(std::string_view source, const AnalyseOptions& options, StatementConsumer& consumer);

}  // namespace palvek::qasm3

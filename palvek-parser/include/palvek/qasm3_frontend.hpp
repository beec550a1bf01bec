#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvek/circuit.hpp"
#include "palvek/parse_error.hpp"
#include "palvek/qasm2/lowering.hpp"
#include "palvek/qasm3/analysis.hpp"
#include "palvek/stack_budget.hpp"

namespace palvek {

struct Qasm3Options {
    // Bind the standard gate set before the program, as an include of
    // "stdgates.inc" in front of it would. The source entry sets this when it
    // removed such an include line, so that removing the line does not take
    // the gates away.
    bool bind_standard_gates = false;
};

// Lowers OpenQASM 3 text into a validated circuit whose qubits are labelled
// "name[i]".
std::expected<Circuit, ParseError> parse_qasm3(std::string_view source, const Qasm3Options& options = {});

namespace qasm3 {

// Bounds on the work and memory of one parse. Labels cost memory per qubit,
// and inlining multiplies operations, so all are checked before the memory is
// taken.
struct LoweringLimits {
    std::uint64_t max_operations = 10'000'000;
    std::uint64_t max_expansions = 10'000'000;
    std::uint64_t max_qubits = 10'000'000;
    std::uint64_t max_label_bytes = std::uint64_t{1} << 28;
    // Work that inlining repeats at every expansion, as OpenQASM 2 counts it:
    // a step per formal bound, per formal searched for an operand or a
    // parameter name, and per node of a parameter expression evaluated.
    // Without it a long parameter in a gate expanded millions of times runs
    // for hours.
    std::uint64_t max_binding_steps = std::uint64_t{1} << 28;
};

// What evaluating parameters may spend in one parse: binding steps up to
// `max_steps`, and the calling thread's stack, which nested expressions use.
// `spine` is scratch room for the links of flat chains.
struct EvaluationWork {
    StackBudget stack;
    std::uint64_t max_steps = 0;
    std::uint64_t steps = 0;
    std::vector<const BinaryExpr*> spine;

    // Adds `count` steps; false once past the bound.
    bool charge(std::uint64_t count) {
        steps += count;
        return steps <= max_steps;
    }
};

// How deep custom gates may be inlined, as in OpenQASM 2; depth 0 is a
// top-level call.
using qasm2::kMaxInlineDepth;

// "OPENQASM 3;" reads as "OPENQASM 3.0;": a version of bare digits gains
// ".0", whitespace around it dropped. Any other text is returned unchanged.
std::string fix_version(std::string_view source);
// The same, or nothing when the text stays as it is, so that a long text is
// not copied for nothing.
std::optional<std::string> fixed_version(std::string_view source);

// A top-level qubit declaration: its first circuit qubit and its size. The
// name is a copy: the symbol table still grows while statements are lowered.
struct QubitRegister {
    std::string name;
    std::uint64_t first = 0;
    std::uint64_t size = 0;
};

// Qubit declarations of the top level, by symbol.
class QubitOffsets {
public:
    void insert(SymbolId id, QubitRegister reg);
    const QubitRegister* find(SymbolId id) const;

private:
    std::vector<std::pair<bool, QubitRegister>> slots_;  // indexed by symbol number
};

// Consecutive qubits an operand stands for: one qubit, or a whole register.
// Top-level calls broadcast over registers as in OpenQASM 2.
using QubitRange = qasm2::QubitRange;

// Within one inlining: each qubit argument's circuit qubit, each angle
// parameter's value. Gates have few arguments, so a list searched in order.
using FormalQubits = std::vector<std::pair<SymbolId, std::uint64_t>>;
using ParamBindings = std::vector<std::pair<SymbolId, double>>;

// A custom gate as the inliner needs it. The body stays in the analysed
// program, which outlives the table.
struct GateDef {
    std::vector<SymbolId> qubits;
    std::vector<SymbolId> params;
    const std::vector<Stmt>* body = nullptr;
};

// Custom gates by name, compared exactly.
using GateTable = qasm2::NameMap<GateDef>;

// What one parse lowers into, with the counts checked against the limits.
struct LoweringState {
    Circuit& circuit;
    const GateTable& gates;
    const SymbolTable& symbols;
    LoweringLimits limits;
    std::uint64_t expansions = 0;
    EvaluationWork work{StackBudget(), limits.max_binding_steps, 0, {}};
};

// The failure of a parse that passes `LoweringLimits::max_binding_steps`.
std::unexpected<ParseError> too_many_binding_steps(std::uint64_t max_steps);

// The resolved symbols of a list, in order; unresolved names are dropped.
std::vector<SymbolId> collect_symbol_ids(std::span<const SymbolRef> refs);

// Operands of a top-level call: a register stands for all its qubits.
std::expected<QubitRange, ParseError> resolve_operand_qasm3(const TExpr& operand, const QubitOffsets& offsets);
std::expected<std::vector<QubitRange>, ParseError> resolve_operands_qasm3(std::span<const TExpr> operands,
                                                                          const QubitOffsets& offsets);
// The same into a list the caller keeps, so a program's calls share one.
std::expected<void, ParseError> resolve_operands_qasm3(std::span<const TExpr> operands, const QubitOffsets& offsets,
                                                       std::vector<QubitRange>& ranges);

// Operands of a call inside a gate body: the gate's qubit arguments only.
std::expected<std::uint64_t, ParseError> resolve_body_operand_qasm3(const TExpr& operand, const FormalQubits& formals);
std::expected<std::vector<std::uint64_t>, ParseError> resolve_body_operands_qasm3(std::span<const TExpr> operands,
                                                                                  const FormalQubits& formals);

// Gate parameters in radians. Flat chains are evaluated in a loop; nested
// expressions recurse, and are refused with a syntax error where the
// thread's stack runs low.
std::expected<double, ParseError> eval_param_qasm3(const TExpr& expression, const SymbolTable& symbols,
                                                   const ParamBindings& bindings);
std::expected<double, ParseError> eval_param_qasm3_top(const TExpr& expression, const SymbolTable& symbols);
std::expected<std::vector<double>, ParseError> eval_params_qasm3(std::span<const TExpr> expressions,
                                                                 const SymbolTable& symbols,
                                                                 const ParamBindings& bindings);
std::expected<std::vector<double>, ParseError> eval_params_qasm3_top(std::span<const TExpr> expressions,
                                                                     const SymbolTable& symbols);
// The list form with its work counted against one parse's bound.
std::expected<std::vector<double>, ParseError> eval_params_qasm3(std::span<const TExpr> expressions,
                                                                 const SymbolTable& symbols,
                                                                 const ParamBindings& bindings, EvaluationWork& work);

// Appends one gate application, inlining a custom gate; `name` is the name as
// written in the call.
std::expected<void, ParseError> apply_gate_qasm3(std::string_view name, std::span<const std::uint64_t> qubits,
                                                 std::vector<double> params, LoweringState& state,
                                                 std::uint64_t depth);

// Everything after the analysis: its error reports, the qubit table, the
// gate table, the top-level calls and the final validation.
std::expected<Circuit, ParseError> lower_program(const AnalysedProgram& program, const LoweringLimits& limits = {});

// Analysis and lowering in one pass, statement by statement: a statement's
// tree is dropped once lowered, and a program that passes a limit stops
// growing its circuit there. The result is that of lower_program(analyze()).
std::expected<Circuit, ParseError> analyse_and_lower(std::string_view text, const AnalyseOptions& options,
                                                     const LoweringLimits& limits = {});

}  // namespace qasm3
}  // namespace palvek

/*
 * Turns an analysed OpenQASM 3 program into a Circuit, one top-level statement at a time. Gate
 * definitions go into a table keyed by name. Qubit declarations are sized against the limits, then
 * allocated. Each top-level call is resolved, its parameters are evaluated once, and it is applied
 * once per broadcast index. ProgramLowering keeps the first error of each kind and drops the
 * circuit when one occurs; finish reports them. lower_program runs it over a finished analysis,
 * and analyse_and_lower passes it to the analysis as the consumer of each statement.
 */
#include <algorithm>
#include <string>
#include <variant>

#include "lowering_support.hpp"

namespace palvek::qasm3 {
namespace detail {
namespace {

std::string_view modifier_name(GateModifierKind kind) {
    switch (kind) {
    case GateModifierKind::Inv: return "inv";
    case GateModifierKind::Pow: return "pow";
    case GateModifierKind::Ctrl: return "ctrl";
    case GateModifierKind::NegCtrl: return "negctrl";
    }
    return "modifier";
}

}  // namespace

// Only the first modifier is named in the message.
std::expected<void, ParseError> refuse_modifiers(const GateCall& call) {
    if (call.modifiers.empty()) return {};
    return syntax_error("gate modifiers are not supported: " + std::string(modifier_name(call.modifiers.front().kind)));
}

}  // namespace detail

namespace {

using detail::params_of;
using detail::quoted;
using detail::refuse_modifiers;
using detail::syntax_error;

// ---- analysis reports ---------------------------------------------------------

std::expected<void, ParseError> check_analysis(const AnalysedProgram& program) {
    // Only one cause is reported. A syntax error hides unsupported constructs, which hide semantic
    // errors, and those are given only as a count.
    if (program.has_syntax_error()) {
        return syntax_error("OpenQASM 3 syntax error (run with verbose diagnostics for details)");
    }
    if (!program.unsupported.empty()) {
        return syntax_error("unsupported OpenQASM 3 construct: " + program.unsupported.front().construct);
    }
    if (!program.semantic_errors.empty()) {
        return syntax_error(std::to_string(program.semantic_errors.size()) + " semantic error(s) in OpenQASM 3 source");
    }
    return {};
}

// ---- top-level calls ----------------------------------------------------------

// A whole register stands for all its qubits and the call repeats once per
// qubit; single qubits repeat in every application.
std::expected<std::uint64_t, ParseError> broadcast_count(std::string_view name, std::span<const QubitRange> ranges) {
    // With no operands the call applies once. Otherwise the widest operand sets the count, and
    // every operand must have one qubit or exactly that many. Ranges of 1, 3 and 3 qubits give 3
    // applications; ranges of 2 and 3 fail.
    std::uint64_t count = ranges.empty() ? 1 : 0;
    for (const QubitRange& range : ranges) count = std::max(count, range.count);
    for (const QubitRange& range : ranges) {
        if (range.count != 1 && range.count != count) {
            return syntax_error("register size mismatch in gate " + quoted(name));
        }
    }
    return count;
}

}  // namespace

namespace detail {

std::expected<void, ParseError> ProgramLowering::apply_top_level_call(const GateCall& call, LoweringState& state) {
    // A modified call is refused before its operands or parameters are looked at.
    if (auto plain = refuse_modifiers(call); !plain) return plain;
    const std::string& name = state.symbols[*call.name].name;
    if (auto resolved = resolve_operands_qasm3(call.qubits, offsets_, ranges_); !resolved) return resolved;
    // Evaluated once, with no bindings, before the loop; the steps are charged to the shared
    // state's work.
    auto params = eval_params_qasm3(params_of(call), state.symbols, {}, state.work);
    if (!params) return std::unexpected(std::move(params.error()));
    auto count = broadcast_count(name, ranges_);
    if (!count) return std::unexpected(std::move(count.error()));
    for (std::uint64_t j = 0; j < *count; ++j) {
        // Fills qubits_ with the j-th application's qubits. The first application that fails stops
        // the rest, and call() then drops the circuit.
        qasm2::broadcast_qubits(j, ranges_, qubits_);
        // The last application takes the values, the others a copy.
        std::vector<double> values = j + 1 == *count ? std::move(*params) : *params;
        if (auto applied = apply_gate_qasm3(name, qubits_, std::move(values), state, 0); !applied) return applied;
    }
    return {};
}

// Latches the first unclean report. From then on every statement is skipped, whatever later
// callers pass in.
bool ProgramLowering::still_clean(bool clean) {
    if (!clean && !analysis_failed_) {
        // The analysis fails the program whatever follows: nothing here is kept.
        analysis_failed_ = true;
        drop_circuit();
    }
    return !analysis_failed_;
}

void ProgramLowering::consume(Stmt&& statement, const AnalysedProgram& program, bool clean) {
    // A definition handed over by the analysis is moved rather than copied, and it still respects
    // an earlier analysis failure.
    if (auto* definition = std::get_if<GateDefinition>(&statement.statement)) {
        if (still_clean(clean)) define(std::move(*definition), program);
        return;
    }
    lower(statement, program, clean);
}

void ProgramLowering::lower(const Stmt& statement, const AnalysedProgram& program, bool clean) {
    if (!still_clean(clean)) return;
    if (const auto* definition = std::get_if<GateDefinition>(&statement.statement)) {
        // Copied because define keeps the body and the gate table points into it.
        define(GateDefinition(*definition), program);
    } else if (const auto* declaration = std::get_if<QuantumDeclaration>(&statement.statement)) {
        declare(*declaration, program);
    } else if (const auto* gate_call = std::get_if<GateCall>(&statement.statement)) {
        call(*gate_call, program);
    }
}

// A later definition under the same name replaces the earlier one.
void ProgramLowering::define(GateDefinition&& definition, const AnalysedProgram& program) {
    if (!definition.name) return;
    // Because definitions_ is a deque, appending never moves earlier definitions, so the body
    // pointers already in gates_ stay valid.
    const GateDefinition& kept = definitions_.emplace_back(std::move(definition));
    GateDef gate{
        .qubits = collect_symbol_ids(kept.qubits),
        .params = kept.params ? collect_symbol_ids(*kept.params) : std::vector<SymbolId>{},
        .body = &kept.body,
    };
    gates_.insert_or_assign(program.symbols[*kept.name].name, std::move(gate));
}

void ProgramLowering::declare(const QuantumDeclaration& declaration, const AnalysedProgram& program) {
    // After the first limit error no declaration is measured, so that error stays the one
    // reported.
    if (qubit_error_) return;
    const auto qubits = qubit_declaration(declaration, program.symbols);
    if (!qubits) return;
    if (auto fits = table_size_.add(*qubits, limits_); !fits) {
        qubit_error_ = std::move(fits.error());
        drop_circuit();
        return;
    }
    // After a call error, declarations are still sized against the limits but no longer allocated.
    if (lowering_calls()) allocate_register(*qubits, offsets_, circuit_);
}

void ProgramLowering::call(const GateCall& call, const AnalysedProgram& program) {
    if (!call.name || !lowering_calls()) return;
    // Built by the first call that gets this far; later calls reuse it, together with the work
    // counted so far.
    if (!state_) state_.emplace(LoweringState{circuit_, gates_, program.symbols, limits_});
    if (auto applied = apply_top_level_call(call, *state_); !applied) {
        call_error_ = std::move(applied.error());
        drop_circuit();
    }
}

std::expected<Circuit, ParseError> ProgramLowering::finish(const AnalysedProgram& program) {
    if (auto clean = check_analysis(program); !clean) return std::unexpected(clean.error());
    if (qubit_error_) return std::unexpected(std::move(*qubit_error_));
    if (call_error_) return std::unexpected(std::move(*call_error_));
    // Validation runs only when every earlier check has passed.
    if (auto valid = circuit_.validate(); !valid) return syntax_error(valid.error().text());
    return std::move(circuit_);
}

}  // namespace detail

std::expected<Circuit, ParseError> lower_program(const AnalysedProgram& program, const LoweringLimits& limits) {
    detail::ProgramLowering lowering(limits);
    // The analysis is finished, so this verdict is the same for every statement. An unclean
    // program stops at the first one.
    const bool clean = check_analysis(program).has_value();
    for (const Stmt& statement : program.statements) lowering.lower(statement, program, clean);
    return lowering.finish(program);
}

std::expected<Circuit, ParseError> analyse_and_lower(std::string_view text, const AnalyseOptions& options,
                                                     const LoweringLimits& limits) {
    detail::ProgramLowering lowering(limits);
    // Nearly every gate call ends in its own ';', so the operation list is
    // made that long at once (within the limit) instead of being regrown,
    // which would for a while hold it twice. No call is shorter than "x q;",
    // so ';' that stand closer together (comments, empty statements) do not
    // make it longer.
    const auto semicolons = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), ';'));
    // For 1000 bytes holding 300 ';', this reserves min(300, 250, max_operations) operations.
    lowering.reserve_operations(std::min({semicolons, std::uint64_t{text.size() / 4}, limits.max_operations}));
    // The analysis hands each statement to lowering as it goes. finish still needs the whole
    // analysed program for its error reports.
    const AnalysedProgram program = analyze_each(text, options, lowering);
    return lowering.finish(program);
}

}  // namespace palvek::qasm3

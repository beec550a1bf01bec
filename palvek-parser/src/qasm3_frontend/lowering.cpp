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

// ---- gate table ---------------------------------------------------------------

GateTable collect_gates(const AnalysedProgram& program) {
    GateTable gates;
    for (const Stmt& statement : program.statements) {
        const auto* definition = std::get_if<GateDefinition>(&statement.statement);
        if (definition == nullptr || !definition->name) continue;
        GateDef gate{
            .qubits = collect_symbol_ids(definition->qubits),
            .params = definition->params ? collect_symbol_ids(*definition->params) : std::vector<SymbolId>{},
            .body = &definition->body,
        };
        gates.insert_or_assign(program.symbols[*definition->name].name, std::move(gate));
    }
    return gates;
}

// ---- top-level calls ----------------------------------------------------------

// A whole register stands for all its qubits and the call repeats once per
// qubit; single qubits repeat in every application.
std::expected<std::uint64_t, ParseError> broadcast_count(std::string_view name, std::span<const QubitRange> ranges) {
    std::uint64_t count = ranges.empty() ? 1 : 0;
    for (const QubitRange& range : ranges) count = std::max(count, range.count);
    for (const QubitRange& range : ranges) {
        if (range.count != 1 && range.count != count) {
            return syntax_error("register size mismatch in gate " + quoted(name));
        }
    }
    return count;
}

std::expected<void, ParseError> apply_top_level_call(const GateCall& call, const QubitOffsets& offsets,
                                                     LoweringState& state) {
    if (auto plain = refuse_modifiers(call); !plain) return plain;
    const std::string& name = state.symbols[*call.name].name;
    auto ranges = resolve_operands_qasm3(call.qubits, offsets);
    if (!ranges) return std::unexpected(std::move(ranges.error()));
    auto params = eval_params_qasm3(params_of(call), state.symbols, {}, state.work);
    if (!params) return std::unexpected(std::move(params.error()));
    auto count = broadcast_count(name, *ranges);
    if (!count) return std::unexpected(std::move(count.error()));
    std::vector<std::uint64_t> qubits;
    for (std::uint64_t j = 0; j < *count; ++j) {
        qasm2::broadcast_qubits(j, *ranges, qubits);
        // The last application takes the values, the others a copy.
        std::vector<double> values = j + 1 == *count ? std::move(*params) : *params;
        if (auto applied = apply_gate_qasm3(name, qubits, std::move(values), state, 0); !applied) return applied;
    }
    return {};
}

}  // namespace

std::expected<Circuit, ParseError> lower_program(const AnalysedProgram& program, const LoweringLimits& limits) {
    if (auto clean = check_analysis(program); !clean) return std::unexpected(clean.error());
    Circuit circuit;
    auto offsets = detail::allocate_qubits(program, limits, circuit);
    if (!offsets) return std::unexpected(std::move(offsets.error()));
    const GateTable gates = collect_gates(program);
    LoweringState state{circuit, gates, program.symbols, limits};
    for (const Stmt& statement : program.statements) {
        const auto* call = std::get_if<GateCall>(&statement.statement);
        if (call == nullptr || !call->name) continue;
        if (auto applied = apply_top_level_call(*call, *offsets, state); !applied) {
            return std::unexpected(std::move(applied.error()));
        }
    }
    if (auto valid = circuit.validate(); !valid) return syntax_error(valid.error().text());
    return circuit;
}

}  // namespace palvek::qasm3

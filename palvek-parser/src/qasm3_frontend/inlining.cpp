#include <algorithm>
#include <string>
#include <variant>

#include "../builtin_operation.hpp"
#include "lowering_support.hpp"
#include "palvek/builtin_gates.hpp"

namespace palvek::qasm3 {
namespace {

using detail::params_of;
using detail::quoted;
using detail::refuse_modifiers;
using detail::syntax_error;

constexpr std::string_view kSourceTag = "openqasm3";

// Pairs each formal with the value at its position, as far as the shorter
// list reaches; the analyser has already matched the counts of every call it
// accepted.
template <typename Value>
std::vector<std::pair<SymbolId, Value>> bind_formals(const std::vector<SymbolId>& formals,
                                                     std::span<const Value> values) {
    const std::size_t count = std::min(formals.size(), values.size());
    std::vector<std::pair<SymbolId, Value>> bindings;
    bindings.reserve(count);
    for (std::size_t i = 0; i < count; ++i) bindings.emplace_back(formals[i], values[i]);
    return bindings;
}

std::expected<void, ParseError> apply_body_call(const GateCall& call, const FormalQubits& formals,
                                                const ParamBindings& bindings, LoweringState& state,
                                                std::uint64_t depth) {
    if (auto plain = refuse_modifiers(call); !plain) return plain;
    // Each operand searches the formal qubits.
    if (!state.work.charge(call.qubits.size() * formals.size())) return too_many_binding_steps(state.work.max_steps);
    auto qubits = resolve_body_operands_qasm3(call.qubits, formals);
    if (!qubits) return std::unexpected(std::move(qubits.error()));
    auto params = eval_params_qasm3(params_of(call), state.symbols, bindings, state.work);
    if (!params) return std::unexpected(std::move(params.error()));
    return apply_gate_qasm3(state.symbols[*call.name].name, *qubits, std::move(*params), state, depth);
}

std::expected<void, ParseError> inline_custom(std::string_view name, const GateDef& gate,
                                              std::span<const std::uint64_t> qubits, const std::vector<double>& params,
                                              LoweringState& state, std::uint64_t depth) {
    if (qubits.size() != gate.qubits.size()) {
        return syntax_error("gate " + quoted(name) + " expects " + std::to_string(gate.qubits.size()) +
                            " qubits, got " + std::to_string(qubits.size()));
    }
    // Gates with empty bodies append nothing, so operations alone cannot
    // bound the work of a deep chain of them.
    if (++state.expansions > state.limits.max_expansions) {
        return syntax_error("gate inlining exceeds " + std::to_string(state.limits.max_expansions) +
                            " gate expansions");
    }
    // Binding pairs every formal; the body is walked statement by statement,
    // those that are not gate calls included.
    if (!state.work.charge(gate.qubits.size() + gate.params.size() + gate.body->size())) {
        return too_many_binding_steps(state.work.max_steps);
    }
    const FormalQubits formals = bind_formals<std::uint64_t>(gate.qubits, qubits);
    const ParamBindings bindings = bind_formals<double>(gate.params, params);
    for (const Stmt& statement : *gate.body) {
        const auto* call = std::get_if<GateCall>(&statement.statement);
        if (call == nullptr || !call->name) continue;
        if (auto applied = apply_body_call(*call, formals, bindings, state, depth + 1); !applied) return applied;
    }
    return {};
}

}  // namespace

std::expected<void, ParseError> apply_gate_qasm3(std::string_view name, std::span<const std::uint64_t> qubits,
                                                 std::vector<double> params, LoweringState& state,
                                                 std::uint64_t depth) {
    if (depth > kMaxInlineDepth) {
        return syntax_error("gate inline depth limit (" + std::to_string(kMaxInlineDepth) + ") exceeded at " +
                            quoted(name));
    }
    // Each level of inlining takes a few frames; on a small thread stack the
    // depth limit alone does not keep them within it.
    if (!state.work.stack.has_room()) {
        return syntax_error("gate inlining nested too deeply for the thread's stack at " + quoted(name));
    }
    // A source gate named like a built-in is never inlined.
    if (auto builtin = lookup_builtin(name, params)) {
        return push_builtin(state.circuit, state.limits.max_operations, kSourceTag, name, qubits, std::move(*builtin));
    }
    const auto custom = state.gates.find(name);
    if (custom == state.gates.end()) return std::unexpected(ParseError::unknown_gate(std::string(name)));
    return inline_custom(name, custom->second, qubits, params, state, depth);
}

}  // namespace palvek::qasm3

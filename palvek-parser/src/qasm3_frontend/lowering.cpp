#include <algorithm>
#include <string>
#include <variant>

#include "palvek/builtin_gates.hpp"
#include "palvek/qasm3_frontend.hpp"

namespace palvek::qasm3 {
namespace {

constexpr std::string_view kSourceTag = "openqasm3";

std::unexpected<ParseError> syntax(std::string detail) { return std::unexpected(ParseError::syntax(std::move(detail))); }

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

std::string_view modifier_name(GateModifierKind kind) {
    switch (kind) {
    case GateModifierKind::Inv: return "inv";
    case GateModifierKind::Pow: return "pow";
    case GateModifierKind::Ctrl: return "ctrl";
    case GateModifierKind::NegCtrl: return "negctrl";
    }
    return "modifier";
}

// A modified gate is not the plain gate; applying it as one would silently
// build a different circuit.
std::expected<void, ParseError> refuse_modifiers(const GateCall& call) {
    if (call.modifiers.empty()) return {};
    return syntax("gate modifiers are not supported: " + std::string(modifier_name(call.modifiers.front().kind)));
}

std::span<const TExpr> params_of(const GateCall& call) {
    if (!call.params) return {};
    return *call.params;
}

// ---- analysis reports ---------------------------------------------------------

std::expected<void, ParseError> check_analysis(const AnalysedProgram& program) {
    if (program.has_syntax_error()) {
        return syntax("OpenQASM 3 syntax error (run with verbose diagnostics for details)");
    }
    if (!program.unsupported.empty()) {
        return syntax("unsupported OpenQASM 3 construct: " + program.unsupported.front().construct);
    }
    if (!program.semantic_errors.empty()) {
        return syntax(std::to_string(program.semantic_errors.size()) + " semantic error(s) in OpenQASM 3 source");
    }
    return {};
}

// ---- qubit allocation ---------------------------------------------------------

struct Declaration {
    SymbolId id;
    std::string_view name;
    std::uint64_t size;
};

// The qubit declarations of the top level with their sizes; other types
// declare no qubits.
std::vector<Declaration> qubit_declarations(const AnalysedProgram& program) {
    std::vector<Declaration> declarations;
    for (const Stmt& statement : program.statements) {
        const auto* declaration = std::get_if<QuantumDeclaration>(&statement.statement);
        if (declaration == nullptr || !declaration->name) continue;
        const Symbol& symbol = program.symbols[*declaration->name];
        if (symbol.type.kind == TypeKind::Qubit) {
            declarations.push_back({*declaration->name, symbol.name, 1});
        } else if (symbol.type.kind == TypeKind::QubitArray && !symbol.type.dims.empty()) {
            declarations.push_back({*declaration->name, symbol.name, symbol.type.dims.front()});
        }
    }
    return declarations;
}

// Bytes of the labels "name[i]" for i below size, counted by decimal width.
std::uint64_t label_bytes(std::string_view name, std::uint64_t size) {
    std::uint64_t bytes = 0;
    std::uint64_t low = 0;
    std::uint64_t high = 10;
    for (std::uint64_t width = 1; low < size; ++width, low = high, high *= 10) {
        bytes += (std::min(size, high) - low) * (name.size() + 2 + width);
    }
    return bytes;
}

// Refuses a qubit table that would be too large to hold before any of it is
// allocated.
std::expected<void, ParseError> check_qubit_table(const std::vector<Declaration>& declarations,
                                                  const LoweringLimits& limits) {
    std::uint64_t qubits = 0;
    std::uint64_t bytes = 0;
    for (const Declaration& declaration : declarations) {
        qubits += declaration.size;  // at most 2^32 each, so no overflow over any realistic count
        if (qubits > limits.max_qubits) {
            return syntax("qubit declarations exceed " + std::to_string(limits.max_qubits) + " qubits");
        }
        bytes += label_bytes(declaration.name, declaration.size);
        if (bytes > limits.max_label_bytes) {
            return syntax("qubit labels exceed " + std::to_string(limits.max_label_bytes) + " bytes");
        }
    }
    return {};
}

std::expected<QubitOffsets, ParseError> allocate_qubits(const AnalysedProgram& program, const LoweringLimits& limits,
                                                        Circuit& circuit) {
    const std::vector<Declaration> declarations = qubit_declarations(program);
    if (auto fits = check_qubit_table(declarations, limits); !fits) return std::unexpected(fits.error());
    QubitOffsets offsets;
    for (const Declaration& declaration : declarations) {
        offsets.insert(declaration.id, {declaration.name, circuit.num_qubits(), declaration.size});
        for (std::uint64_t i = 0; i < declaration.size; ++i) {
            circuit.add_labelled_qubit(std::string(declaration.name) + "[" + std::to_string(i) + "]");
        }
    }
    return offsets;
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

// ---- gate application ---------------------------------------------------------

std::expected<void, ParseError> push_builtin(std::string_view name, std::span<const std::uint64_t> qubits,
                                             BuiltinGate gate, LoweringState& state) {
    if (state.circuit.operations().size() >= state.limits.max_operations) {
        return syntax("gate inlining exceeds " + std::to_string(state.limits.max_operations) + " operations");
    }
    state.circuit.push(Operation{
        .qubits = std::vector<std::uint64_t>(qubits.begin(), qubits.end()),
        .params = std::move(gate.params),
        .source_tag = std::string(kSourceTag),
        .gate_name = std::string(name),
        .kind = gate.kind,
    });
    return {};
}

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
    auto qubits = resolve_body_operands_qasm3(call.qubits, formals);
    if (!qubits) return std::unexpected(std::move(qubits.error()));
    auto params = eval_params_qasm3(params_of(call), state.symbols, bindings);
    if (!params) return std::unexpected(std::move(params.error()));
    return apply_gate_qasm3(state.symbols[*call.name].name, *qubits, std::move(*params), state, depth);
}

std::expected<void, ParseError> inline_custom(std::string_view name, const GateDef& gate,
                                              std::span<const std::uint64_t> qubits, const std::vector<double>& params,
                                              LoweringState& state, std::uint64_t depth) {
    if (qubits.size() != gate.qubits.size()) {
        return syntax("gate " + quoted(name) + " expects " + std::to_string(gate.qubits.size()) + " qubits, got " +
                      std::to_string(qubits.size()));
    }
    // Gates with empty bodies append nothing, so operations alone cannot
    // bound the work of a deep chain of them.
    if (++state.expansions > state.limits.max_expansions) {
        return syntax("gate inlining exceeds " + std::to_string(state.limits.max_expansions) + " gate expansions");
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

// ---- top-level calls ----------------------------------------------------------

// A whole register stands for all its qubits and the call repeats once per
// qubit; single qubits repeat in every application.
std::expected<std::uint64_t, ParseError> broadcast_count(std::string_view name, std::span<const QubitRange> ranges) {
    std::uint64_t count = ranges.empty() ? 1 : 0;
    for (const QubitRange& range : ranges) count = std::max(count, range.count);
    for (const QubitRange& range : ranges) {
        if (range.count != 1 && range.count != count) return syntax("register size mismatch in gate " + quoted(name));
    }
    return count;
}

std::expected<void, ParseError> apply_top_level_call(const GateCall& call, const QubitOffsets& offsets,
                                                     LoweringState& state) {
    if (auto plain = refuse_modifiers(call); !plain) return plain;
    const std::string& name = state.symbols[*call.name].name;
    auto ranges = resolve_operands_qasm3(call.qubits, offsets);
    if (!ranges) return std::unexpected(std::move(ranges.error()));
    auto params = eval_params_qasm3_top(params_of(call), state.symbols);
    if (!params) return std::unexpected(std::move(params.error()));
    auto count = broadcast_count(name, *ranges);
    if (!count) return std::unexpected(std::move(count.error()));
    std::vector<std::uint64_t> qubits(ranges->size());
    for (std::uint64_t j = 0; j < *count; ++j) {
        for (std::size_t k = 0; k < ranges->size(); ++k) {
            const QubitRange& range = (*ranges)[k];
            qubits[k] = range.count == 1 ? range.first : range.first + j;
        }
        if (auto applied = apply_gate_qasm3(name, qubits, *params, state, 0); !applied) return applied;
    }
    return {};
}

}  // namespace

std::expected<void, ParseError> apply_gate_qasm3(std::string_view name, std::span<const std::uint64_t> qubits,
                                                 std::vector<double> params, LoweringState& state,
                                                 std::uint64_t depth) {
    if (depth > kMaxInlineDepth) {
        return syntax("gate inline depth limit (" + std::to_string(kMaxInlineDepth) + ") exceeded at " +
                      quoted(name));
    }
    // A source gate named like a built-in is never inlined.
    if (auto builtin = lookup_builtin(name, params)) return push_builtin(name, qubits, std::move(*builtin), state);
    const auto custom = state.gates.find(name);
    if (custom == state.gates.end()) return std::unexpected(ParseError::unknown_gate(std::string(name)));
    return inline_custom(name, custom->second, qubits, params, state, depth);
}

std::expected<Circuit, ParseError> lower_program(const AnalysedProgram& program, const LoweringLimits& limits) {
    if (auto clean = check_analysis(program); !clean) return std::unexpected(clean.error());
    Circuit circuit;
    auto offsets = allocate_qubits(program, limits, circuit);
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
    if (auto valid = circuit.validate(); !valid) return syntax(valid.error().text());
    return circuit;
}

}  // namespace palvek::qasm3

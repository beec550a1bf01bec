#include "palvek/qasm2/lowering.hpp"

#include <algorithm>
#include <limits>

#include "../builtin_operation.hpp"
#include "palvek/builtin_gates.hpp"

namespace palvek {
namespace qasm2 {
namespace {

constexpr std::string_view kSourceTag = "openqasm2";

std::unexpected<ParseError> syntax(std::string detail) { return std::unexpected(ParseError::syntax(std::move(detail))); }

std::string quoted(std::string_view name) { return std::string("'").append(name).append("'"); }

std::expected<RegisterTable, ParseError> collect_registers(const Program& program, std::uint64_t& total) {
    RegisterTable registers;
    total = 0;
    for (const Statement& statement : program) {
        const auto* declaration = std::get_if<QuantumRegister>(&statement);
        if (declaration == nullptr) continue;
        const auto size = static_cast<std::uint64_t>(declaration->size);
        if (size > std::numeric_limits<std::uint64_t>::max() - total) {
            return syntax("quantum registers exceed " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                          " qubits");
        }
        registers.insert_or_assign(declaration->name, RegisterEntry{total, size});
        total += size;
    }
    return registers;
}

GateTable collect_gates(const Program& program) {
    GateTable gates;
    for (const Statement& statement : program) {
        if (const auto* definition = std::get_if<GateDefinition>(&statement)) {
            gates.insert_or_assign(definition->name, definition);
        }
    }
    return gates;
}

// Evaluates a parameter list into `values`; the first failure is the result.
template <typename Bindings>
std::expected<void, ParseError> eval_params(const std::vector<std::string>& texts, const Bindings& bindings,
                                            std::vector<double>& values) {
    values.clear();
    for (const std::string& text : texts) {
        auto value = eval_param(text, bindings);
        if (!value) return std::unexpected(value.error());
        values.push_back(*value);
    }
    return {};
}

// Binds each formal name to the value at its position; a name written twice
// keeps the later position.
template <typename Value>
std::vector<std::pair<std::string_view, Value>> bind_formals(const std::vector<std::string>& names,
                                                             std::span<const Value> values) {
    std::vector<std::pair<std::string_view, Value>> bindings;
    bindings.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto same = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == names[i]; });
        if (same != bindings.end()) {
            same->second = values[i];
        } else {
            bindings.emplace_back(names[i], values[i]);
        }
    }
    return bindings;
}

std::unexpected<ParseError> inlining_exceeds(std::uint64_t limit, std::string_view what) {
    return syntax("gate inlining exceeds " + std::to_string(limit) + " " + std::string(what));
}

// Counts work that an expansion repeats, before it is done. Binding n
// formals compares each name with the earlier ones; resolving a body argument
// searches the formal qubits; evaluating a text passes over it once per
// binding and once per level of parentheses. Without this bound a gate with
// many formals or a long body parameter, expanded millions of times, would
// run for hours.
std::expected<void, ParseError> charge(std::uint64_t steps, LoweringState& state) {
    state.binding_steps += steps;
    if (state.binding_steps > state.limits.max_binding_steps) {
        return inlining_exceeds(state.limits.max_binding_steps, "binding steps");
    }
    return {};
}

std::uint64_t evaluation_steps(const std::vector<std::string>& texts, std::size_t bindings) {
    std::uint64_t steps = 0;
    for (const std::string& text : texts) {
        const auto opens = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '('));
        steps += text.size() * (1 + bindings + opens);
    }
    return steps;
}

std::expected<void, ParseError> inline_custom(const GateDefinition& gate, std::span<const std::uint64_t> qubits,
                                              std::span<const double> params, LoweringState& state,
                                              std::uint64_t depth) {
    if (qubits.size() != gate.qubit_names.size()) {
        return syntax("gate " + quoted(gate.name) + " expects " + std::to_string(gate.qubit_names.size()) +
                      " qubits, got " + std::to_string(qubits.size()));
    }
    if (params.size() != gate.param_names.size()) {
        return syntax("gate " + quoted(gate.name) + " expects " + std::to_string(gate.param_names.size()) +
                      " params, got " + std::to_string(params.size()));
    }
    if (++state.expansions > state.limits.max_expansions) {
        return inlining_exceeds(state.limits.max_expansions, "gate expansions");
    }
    const std::uint64_t formal_qubits = gate.qubit_names.size();
    const std::uint64_t formal_params = gate.param_names.size();
    if (auto charged = charge(formal_qubits * formal_qubits + formal_params * formal_params, state); !charged) {
        return charged;
    }
    const QubitBindings qubit_bindings = bind_formals<std::uint64_t>(gate.qubit_names, qubits);
    const PreparedBindings param_bindings(bind_formals<double>(gate.param_names, params));
    std::vector<std::uint64_t> body_qubits;
    std::vector<double> values;
    for (const GateApplication& application : gate.body) {
        const std::uint64_t steps = application.arguments.size() * formal_qubits +
                                    evaluation_steps(application.params, formal_params);
        if (auto charged = charge(steps, state); !charged) return charged;
        body_qubits.clear();
        for (const Argument& argument : application.arguments) {
            auto qubit = resolve_body_argument(argument, qubit_bindings);
            if (!qubit) return std::unexpected(qubit.error());
            body_qubits.push_back(*qubit);
        }
        if (auto evaluated = eval_params(application.params, param_bindings, values); !evaluated) return evaluated;
        auto applied = apply_gate_qasm2(application.name, body_qubits, values, state, depth + 1);
        if (!applied) return applied;
    }
    return {};
}

// Lowers top-level applications, reusing its buffers from one to the next.
class TopLevelLowering {
public:
    TopLevelLowering(const RegisterTable& registers, LoweringState& state) : registers_(registers), state_(state) {}

    // Parameters first, then arguments, then the broadcast.
    std::expected<void, ParseError> lower(const GateApplication& application) {
        if (auto evaluated = eval_top_level_params(application.params); !evaluated) return evaluated;
        ranges_.clear();
        std::uint64_t count = application.arguments.empty() ? 1 : 0;
        for (const Argument& argument : application.arguments) {
            auto range = resolve_argument(argument, registers_);
            if (!range) return std::unexpected(range.error());
            ranges_.push_back(*range);
            count = std::max(count, range->count);
        }
        for (const QubitRange& range : ranges_) {
            if (range.count != 1 && range.count != count) {
                return syntax("register size mismatch in gate " + quoted(application.name));
            }
        }
        // A built-in gate appends one operation per application and nothing
        // can fail in between, so a broadcast past the bound is refused before
        // any of it is appended.
        const std::uint64_t room = state_.limits.max_operations - state_.circuit.operations().size();
        if (count > 1 && count > room && lookup_builtin(application.name, {})) {
            return too_many_operations(state_.limits.max_operations);
        }
        for (std::uint64_t j = 0; j < count; ++j) {
            broadcast_qubits(j, ranges_, qubits_);
            auto applied = apply_gate_qasm2(application.name, qubits_, params_, state_, 0);
            if (!applied) return applied;
        }
        return {};
    }

private:
    // Programs repeat their angles ("pi/2", "-pi/4", ...), and a text
    // without bindings always has the same value, so each distinct text is
    // evaluated once per parse.
    std::expected<void, ParseError> eval_top_level_params(const std::vector<std::string>& texts) {
        params_.clear();
        for (const std::string& text : texts) {
            const auto known = values_.find(text);
            if (known != values_.end()) {
                params_.push_back(known->second);
                continue;
            }
            auto value = eval_param_top(text);
            if (!value) return std::unexpected(value.error());
            values_.emplace(text, *value);
            params_.push_back(*value);
        }
        return {};
    }

    const RegisterTable& registers_;
    LoweringState& state_;
    std::unordered_map<std::string_view, double> values_;
    std::vector<double> params_;
    std::vector<QubitRange> ranges_;
    std::vector<std::uint64_t> qubits_;
};

std::uint64_t count_applications(const Program& program) {
    std::uint64_t count = 0;
    for (const Statement& statement : program) count += std::holds_alternative<GateApplication>(statement) ? 1 : 0;
    return count;
}

}  // namespace

std::expected<QubitRange, ParseError> resolve_argument(const Argument& argument, const RegisterTable& registers) {
    const auto entry = registers.find(argument.name);
    if (entry == registers.end()) return std::unexpected(ParseError::undeclared_register(argument.name));
    const RegisterEntry& reg = entry->second;
    if (!argument.index) return QubitRange{reg.first, reg.size};
    const auto index = static_cast<std::uint64_t>(*argument.index);
    if (index >= reg.size) {
        return std::unexpected(ParseError::undeclared_register(argument.name + "[" + std::to_string(index) + "]"));
    }
    return QubitRange{reg.first + index, 1};
}

std::expected<std::uint64_t, ParseError> resolve_body_argument(const Argument& argument, const QubitBindings& qubits) {
    for (const auto& [name, qubit] : qubits) {
        if (name == argument.name) return qubit;
    }
    return std::unexpected(ParseError::undeclared_register(argument.name));
}

void broadcast_qubits(std::uint64_t j, std::span<const QubitRange> ranges, std::vector<std::uint64_t>& qubits) {
    qubits.clear();
    for (const QubitRange& range : ranges) qubits.push_back(range.count == 1 ? range.first : range.first + j);
}

std::expected<void, ParseError> apply_gate_qasm2(std::string_view name, std::span<const std::uint64_t> qubits,
                                                 std::span<const double> params, LoweringState& state,
                                                 std::uint64_t depth) {
    if (depth > kMaxInlineDepth) {
        return syntax("gate inline depth limit (" + std::to_string(kMaxInlineDepth) + ") exceeded at " +
                      quoted(name));
    }
    if (auto builtin = lookup_builtin(name, std::vector<double>(params.begin(), params.end()))) {
        return push_builtin(state.circuit, state.limits.max_operations, kSourceTag, name, qubits, std::move(*builtin));
    }
    const auto custom = state.gates.find(name);
    if (custom == state.gates.end()) return std::unexpected(ParseError::unknown_gate(std::string(name)));
    return inline_custom(*custom->second, qubits, params, state, depth);
}

std::expected<Circuit, ParseError> parse_qasm2(std::string_view source, std::string_view include_dir,
                                               const InlineLimits& limits) {
    auto program = read_qasm2(source, include_dir);
    if (!program) return syntax(std::string(reader_error_name(program.error())));
    std::uint64_t num_qubits = 0;
    auto registers = collect_registers(*program, num_qubits);
    if (!registers) return std::unexpected(registers.error());
    const GateTable gates = collect_gates(*program);
    Circuit circuit(num_qubits);
    // A hint only, to spare the regrowths that move every operation: custom
    // gates and broadcasts give most programs more operations than
    // applications. Pages of the reserve that stay unused are never touched.
    circuit.operations().reserve(std::min(4 * count_applications(*program), limits.max_operations));
    LoweringState state{circuit, gates, limits};
    TopLevelLowering lowering(*registers, state);
    for (const Statement& statement : *program) {
        const auto* application = std::get_if<GateApplication>(&statement);
        if (application == nullptr) continue;
        if (auto lowered = lowering.lower(*application); !lowered) {
            return std::unexpected(lowered.error());
        }
    }
    if (auto valid = circuit.validate(); !valid) return syntax(valid.error().text());
    return circuit;
}

}  // namespace qasm2

std::expected<Circuit, ParseError> parse_qasm2(std::string_view source, std::string_view include_dir) {
    return qasm2::parse_qasm2(source, include_dir, qasm2::InlineLimits{});
}

}  // namespace palvek

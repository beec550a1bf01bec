#include "palvek/qasm2/lowering.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

#include "../builtin_operation.hpp"
#include "palvek/builtin_gates.hpp"
#include "palvek/qasm2/preprocess.hpp"

namespace palvek {
namespace qasm2 {
namespace {

constexpr std::string_view kSourceTag = "openqasm2";

std::unexpected<ParseError> syntax(std::string detail) { return std::unexpected(ParseError::syntax(std::move(detail))); }

std::string quoted(std::string_view name) { return std::string("'").append(name).append("'"); }

std::unexpected<ParseError> too_many_qubits() {
    return syntax("quantum registers exceed " + std::to_string(std::numeric_limits<std::uint64_t>::max()) + " qubits");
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

// A parameter that is one number, perhaps after a minus, reads as a literal
// of that number's value once written out (the written text of a real reads
// back as the same double), so its value comes from the token at once.
std::optional<double> plain_number(std::span<const Token> tokens) {
    const bool negate = tokens.size() == 2 && tokens[0].kind == TokenKind::Minus;
    if (negate) tokens = tokens.subspan(1);
    if (tokens.size() != 1) return std::nullopt;
    double value = 0.0;
    if (tokens[0].kind == TokenKind::Real) {
        value = real_value(tokens[0]);
    } else if (tokens[0].kind == TokenKind::Integer) {
        value = integer_value(tokens[0]);
    } else {
        return std::nullopt;
    }
    return negate ? -value : value;
}

// Values of the parameters of top-level applications. Programs repeat their
// angles ("pi/2", "-pi/4", ...), and a text without bindings always has the
// same value, so each distinct text is evaluated once; the table stops
// growing at a bound, as a program of distinct texts gains nothing from it.
class TopLevelParams {
public:
    std::expected<void, ParseError> evaluate(const ApplicationView& application, std::vector<double>& values) {
        values.clear();
        for (std::size_t i = 0; i < application.param_count(); ++i) {
            const std::span<const Token> tokens = application.param(i);
            if (const auto number = plain_number(tokens)) {
                values.push_back(*number);
                continue;
            }
            text_.clear();
            append_parameter_text(tokens, text_);
            auto value = known(text_);
            if (!value) return std::unexpected(value.error());
            values.push_back(*value);
        }
        return {};
    }

private:
    static constexpr std::size_t kMaxKnownTexts = 4096;

    std::expected<double, ParseError> known(const std::string& text) {
        if (const auto found = known_.find(text); found != known_.end()) return found->second;
        auto value = eval_param_top(text);
        if (value && known_.size() < kMaxKnownTexts) known_.emplace(text, *value);
        return value;
    }

    NameMap<double> known_;
    std::string text_;
};

// Lowers top-level applications, reusing its buffers from one to the next.
class TopLevelLowering {
public:
    TopLevelLowering(const RegisterTable& registers, LoweringState& state) : registers_(registers), state_(state) {}

    // Parameters first, then arguments, then the broadcast.
    std::expected<void, ParseError> lower(const ApplicationView& application) {
        if (auto evaluated = params_.evaluate(application, values_); !evaluated) return evaluated;
        ranges_.clear();
        std::uint64_t count = application.arguments.empty() ? 1 : 0;
        for (const ArgumentView& argument : application.arguments) {
            auto range = resolve(argument);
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
            auto applied = apply_gate_qasm2(application.name, qubits_, values_, state_, 0);
            if (!applied) return applied;
        }
        return {};
    }

private:
    // Programs name the same register over and over, so the one found last
    // is tried before the table.
    std::expected<QubitRange, ParseError> resolve(const ArgumentView& argument) {
        if (last_register_ == nullptr || last_register_->first != argument.name) {
            const auto found = registers_.find(argument.name);
            if (found == registers_.end()) return resolve_argument(argument, registers_);
            last_register_ = &*found;
        }
        return resolve_in_register(argument, last_register_->second);
    }

    const RegisterTable& registers_;
    const RegisterTable::value_type* last_register_ = nullptr;
    LoweringState& state_;
    TopLevelParams params_;
    std::vector<double> values_;
    std::vector<QubitRange> ranges_;
    std::vector<std::uint64_t> qubits_;
};

// Lowers a program while it is read, so that it is never held as a whole.
// Registers and gate definitions are collected as they come, and top-level
// applications are lowered at once. That is right as long as no quantum
// register or gate definition follows the first application (the usual
// layout), since an application may name one declared further down; when
// one does, what was lowered is dropped and the text is read a second time,
// with complete tables, to lower every application again.
class ProgramLowering final : public StatementSink {
public:
    ProgramLowering(const InlineLimits& limits, std::size_t text_size)
        : state_{circuit_, gates_, limits}, lowering_(registers_, state_), text_size_(text_size) {}

    void gate_application(const ApplicationView& application) override {
        if (!started_) start();
        if (stale_ || error_) return;
        if (auto lowered = lowering_.lower(application); !lowered) error_ = std::move(lowered.error());
    }

    void quantum_register(std::string_view name, std::int32_t size) override {
        if (second_pass_) return;
        if (started_) drop_lowered();
        const auto qubits = static_cast<std::uint64_t>(size);
        if (qubits > std::numeric_limits<std::uint64_t>::max() - total_qubits_) {
            too_many_qubits_ = true;
            return;
        }
        registers_.insert_or_assign(std::string(name), RegisterEntry{total_qubits_, qubits});
        total_qubits_ += qubits;
    }

    void gate_definition(GateDefinition&& definition) override {
        if (second_pass_) return;
        if (started_) drop_lowered();
        const GateDefinition& kept = definitions_.emplace_back(std::move(definition));
        gates_.insert_or_assign(kept.name, &kept);
    }

    void other_statement(Statement&&) override {}

    bool needs_second_pass() const { return stale_ && !too_many_qubits_; }

    void begin_second_pass() {
        second_pass_ = true;
        stale_ = false;
        started_ = false;
        error_.reset();
        state_.expansions = 0;
        state_.binding_steps = 0;
    }

    // The reader's errors come first, then the register count, then the
    // first lowering failure in statement order.
    std::expected<Circuit, ParseError> finish() {
        if (too_many_qubits_) return too_many_qubits();
        if (error_) return std::unexpected(std::move(*error_));
        Circuit circuit(total_qubits_);
        circuit.operations() = std::move(circuit_.operations());
        if (auto valid = circuit.validate(); !valid) return syntax(valid.error().text());
        return circuit;
    }

private:
    // A hint only, to spare the regrowths that move every operation: a gate
    // line is rarely shorter than 8 bytes. Pages of the reserve that stay
    // unused are never touched.
    void start() {
        started_ = true;
        const std::uint64_t hint = text_size_ / 8 + 1;
        circuit_.operations().reserve(std::min(hint, state_.limits.max_operations));
    }

    void drop_lowered() {
        stale_ = true;
        OperationList().swap(circuit_.operations());
    }

    RegisterTable registers_;
    std::uint64_t total_qubits_ = 0;
    bool too_many_qubits_ = false;
    // Definitions stay put once read, for the table to point at.
    std::deque<GateDefinition> definitions_;
    GateTable gates_;
    Circuit circuit_;
    LoweringState state_;
    TopLevelLowering lowering_;
    std::size_t text_size_;
    bool started_ = false;
    bool stale_ = false;
    bool second_pass_ = false;
    std::optional<ParseError> error_;
};

}  // namespace

std::expected<QubitRange, ParseError> resolve_argument(const ArgumentView& argument, const RegisterTable& registers) {
    const auto entry = registers.find(argument.name);
    if (entry == registers.end()) return std::unexpected(ParseError::undeclared_register(std::string(argument.name)));
    return resolve_in_register(argument, entry->second);
}

std::expected<QubitRange, ParseError> resolve_in_register(const ArgumentView& argument, const RegisterEntry& reg) {
    if (!argument.index) return QubitRange{reg.first, reg.size};
    const auto index = static_cast<std::uint64_t>(*argument.index);
    if (index >= reg.size) {
        return std::unexpected(
            ParseError::undeclared_register(std::string(argument.name) + "[" + std::to_string(index) + "]"));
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
    const auto reader_failure = [](ReaderError error) { return syntax(std::string(reader_error_name(error))); };
    std::string storage;
    const auto text = preprocessed_text(source, include_dir, storage);
    if (!text) return reader_failure(text.error());
    ProgramLowering lowering(limits, text->size());
    if (auto read = read_statements(*text, lowering); !read) return reader_failure(read.error());
    if (lowering.needs_second_pass()) {
        lowering.begin_second_pass();
        // The same text again: it reads without error this time too.
        (void)read_statements(*text, lowering);
    }
    return lowering.finish();
}

}  // namespace qasm2

std::expected<Circuit, ParseError> parse_qasm2(std::string_view source, std::string_view include_dir) {
    return qasm2::parse_qasm2(source, include_dir, qasm2::InlineLimits{});
}

}  // namespace palvek

#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palvek/circuit.hpp"
#include "palvek/parse_error.hpp"
#include "palvek/qasm2/params.hpp"
#include "palvek/qasm2/reader.hpp"
#include "palvek/qasm2/statement_sink.hpp"

namespace palvek {

namespace qasm2 {

// Hashes std::string and std::string_view alike, so tables keyed by owned
// names can be searched with views.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

struct RegisterEntry {
    std::uint64_t first;
    std::uint64_t size;
};

using RegisterTable = NameMap<RegisterEntry>;

// Definitions stay in the program the reader returned, which outlives the
// table.
using GateTable = NameMap<const GateDefinition*>;

// The consecutive qubits an argument stands for: one qubit, or a whole
// register (possibly empty). Kept as a range so that a register of two
// billion qubits costs nothing until gates are applied to it.
struct QubitRange {
    std::uint64_t first;
    std::uint64_t count;
};

// Bounds on the work of one parse. Inlining multiplies operations and work,
// so the operations appended, the custom gates expanded and the steps spent
// binding formals and evaluating body parameters are counted as they happen
// and refused past their bound.
struct InlineLimits {
    std::uint64_t max_operations = 10'000'000;
    std::uint64_t max_expansions = 10'000'000;
    std::uint64_t max_binding_steps = 1ull << 30;
};

// What one parse lowers into: the circuit, the gate table and the counts
// checked against the limits.
struct LoweringState {
    Circuit& circuit;
    const GateTable& gates;
    InlineLimits limits;
    std::uint64_t expansions = 0;
    std::uint64_t binding_steps = 0;
};

// How deep custom gates may be inlined; depth 0 is the top level.
inline constexpr std::uint64_t kMaxInlineDepth = 32;

std::expected<QubitRange, ParseError> resolve_argument(const ArgumentView& argument, const RegisterTable& registers);
// The qubits of an argument naming the register `reg`.
std::expected<QubitRange, ParseError> resolve_in_register(const ArgumentView& argument, const RegisterEntry& reg);

// A gate body names the gate's formal qubits only; an index is ignored.
using QubitBindings = std::vector<std::pair<std::string_view, std::uint64_t>>;
std::expected<std::uint64_t, ParseError> resolve_body_argument(const Argument& argument, const QubitBindings& qubits);

// The qubits of the j-th application of a broadcast: a range of one qubit
// gives it every time, a longer range its j-th qubit.
void broadcast_qubits(std::uint64_t j, std::span<const QubitRange> ranges, std::vector<std::uint64_t>& qubits);

// Appends the operations of one gate application, inlining a custom gate.
std::expected<void, ParseError> apply_gate_qasm2(std::string_view name, std::span<const std::uint64_t> qubits,
                                                 std::span<const double> params, LoweringState& state,
                                                 std::uint64_t depth);

// `parse_qasm2` with explicit bounds on inlining.
std::expected<Circuit, ParseError> parse_qasm2(std::string_view source, std::string_view include_dir,
                                               const InlineLimits& limits);

}  // namespace qasm2

// Lowers OpenQASM 2.0 text into a validated circuit. Include files are looked
// up in `include_dir`.
std::expected<Circuit, ParseError> parse_qasm2(std::string_view source, std::string_view include_dir);

}  // namespace palvek

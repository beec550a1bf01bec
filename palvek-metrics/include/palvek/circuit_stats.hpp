#pragma once

#include <array>
#include <cstdint>
#include <expected>

#include "palvek/circuit.hpp"

namespace palvek {

struct CircuitStats {
    // Operations per kind, indexed by the kind's value; a kind that does not
    // occur counts 0.
    std::array<std::uint64_t, kGateKindCount> kind_counts{};
    std::uint64_t gate_count = 0;
    std::uint64_t depth = 0;
};

// Measures a circuit: gate count and the number of layers when every
// operation starts as soon as all its qubits are free. Refuses an operation
// whose qubit is not below the qubit count.
std::expected<CircuitStats, QubitRangeError> circuit_stats(const Circuit& circuit);

}  // namespace palvek

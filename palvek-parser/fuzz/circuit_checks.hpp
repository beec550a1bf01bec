#pragma once

// What the fuzz targets ask of every circuit a front end accepts: it passes
// validation, its statistics agree with its operations, and the convention
// rewrite, which only flips sign bits, undoes itself bit for bit. A broken
// property aborts, so that libFuzzer keeps the input that broke it.

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "palvek/circuit.hpp"
#include "palvek/circuit_stats.hpp"
#include "palvek/normalizer.hpp"

namespace palvek::fuzz {

inline void require(bool holds) {
    if (!holds) std::abort();
}

// Angles compared by bit pattern: == would call two NaNs different and
// -0.0 equal to 0.0.
inline bool same_bits(const Circuit& a, const Circuit& b) {
    if (a.num_qubits() != b.num_qubits() || a.operations().size() != b.operations().size()) return false;
    for (std::size_t i = 0; i < a.operations().size(); ++i) {
        const Operation& x = a.operations()[i];
        const Operation& y = b.operations()[i];
        if (x.kind != y.kind || x.qubits != y.qubits || x.params.size() != y.params.size()) return false;
        for (std::size_t j = 0; j < x.params.size(); ++j) {
            if (std::bit_cast<std::uint64_t>(x.params[j]) != std::bit_cast<std::uint64_t>(y.params[j])) return false;
        }
    }
    return true;
}

inline void check_statistics(const Circuit& circuit) {
    const auto stats = circuit_stats(circuit);
    require(stats.has_value());
    std::uint64_t counted = 0;
    for (std::uint64_t count : stats->kind_counts) counted += count;
    require(stats->gate_count == circuit.operations().size() && counted == stats->gate_count);
    require(stats->depth <= stats->gate_count);
}

inline void check_normalizing(const Circuit& circuit) {
    require(same_bits(normalize_circuit(circuit, Convention::Standard, Convention::Standard), circuit));
    const Circuit reversed = normalize_circuit(circuit, Convention::Standard, Convention::Reversed);
    require(same_bits(normalize_circuit(reversed, Convention::Reversed, Convention::Standard), circuit));
}

inline void check_circuit(const Circuit& circuit) {
    require(circuit.validate().has_value());
    check_statistics(circuit);
    check_normalizing(circuit);
}

}  // namespace palvek::fuzz

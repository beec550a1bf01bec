/*
 * Computes the gate count, per-kind counts and depth of a circuit after checking that every qubit
 * index is in range. Depth comes from recording, per qubit, the layer of the last operation on it;
 * each operation lands one layer above the busiest of its qubits. The per-qubit record is a dense
 * vector for smaller circuits or when operands are plentiful relative to qubits, and a hash map of
 * touched qubits otherwise.
 */
#include "palvek/circuit_stats.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace palvek {
namespace {

// A dense table is one slot per qubit; past this many slots per operand the
// circuit is mostly idle qubits, and a map of the touched ones is cheaper.
constexpr std::uint64_t kDenseSlotsPerOperand = 8;
// Up to 65,536 qubits the dense table is used regardless of operand count.
constexpr std::uint64_t kAlwaysDenseQubits = 1u << 16;

std::uint64_t operand_count(const Circuit& circuit) {
    std::uint64_t total = 0;
    for (const Operation& op : circuit.operations()) total += op.qubits.size();
    return total;
}

class DenseLayers {
public:
    explicit DenseLayers(std::uint64_t n) : layer_(n, 0) {}
    std::uint64_t& operator[](std::uint64_t q) { return layer_[q]; }

private:
    std::vector<std::uint64_t> layer_;
};

class SparseLayers {
public:
    explicit SparseLayers(std::uint64_t operands) { layer_.reserve(operands); }
    std::uint64_t& operator[](std::uint64_t q) { return layer_[q]; }

private:
    std::unordered_map<std::uint64_t, std::uint64_t> layer_;
};

template <typename Layers>
CircuitStats measure(const Circuit& circuit, Layers& layer) {
    CircuitStats stats;
    for (const Operation& op : circuit.operations()) {
        // Starting at 1 puts an operation with no qubits on layer 1 as well.
        std::uint64_t next = 1;
        // For H q0 then CX q0,q1, H gets layer 1 and CX gets max(1+1, 0+1) = 2; a repeated qubit
        // only repeats the same maximum.
        for (std::uint64_t q : op.qubits) next = std::max(next, layer[q] + 1);
        for (std::uint64_t q : op.qubits) layer[q] = next;
        stats.depth = std::max(stats.depth, next);
        ++stats.kind_counts[index_of(op.kind)];
    }
    stats.gate_count = circuit.operations().size();
    return stats;
}

}  // namespace

std::expected<CircuitStats, QubitRangeError> circuit_stats(const Circuit& circuit) {
    // Checked first, so indexing the dense table cannot go out of bounds.
    if (auto in_range = circuit.check_qubit_range(); !in_range) return std::unexpected(in_range.error());
    const std::uint64_t operands = operand_count(circuit);
    const std::uint64_t n = circuit.num_qubits();
    // With 10^12 qubits and 4 operands, 10^12 / 8 exceeds 4, so the map is used.
    if (n <= kAlwaysDenseQubits || n / kDenseSlotsPerOperand <= operands) {
        DenseLayers layer(n);
        return measure(circuit, layer);
    }
    SparseLayers layer(operands);
    return measure(circuit, layer);
}

}  // namespace palvek

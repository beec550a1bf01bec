#include "palvek/density_matrix_backend.hpp"

#include <array>
#include <bit>
#include <span>

#include "palvek/controlled_target.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

// The band form of a one-qubit, controlled or SWAP operation.
DmBandGate band_gate(const Operation& op) {
    const auto& q = op.qubits;
    if (op.kind == GateKind::SWAP) return {DmBandGate::Kind::Swap, q[0], q[1], gate_matrix(GateKind::X, {})};
    if (qubit_count(op.kind) == 1) return {DmBandGate::Kind::OneQubit, q[0], q[0], gate_matrix(op.kind, op.params)};
    // The target's native matrix: for CU that is U(θ, φ, λ), without the
    // phase γ that the native backend applies.
    return {DmBandGate::Kind::Controlled, q[0], q[1], gate_matrix(controlled_target_kind(op.kind), op.params)};
}

std::uint64_t qubit_bits(const DmBandGate& gate) {
    return (std::uint64_t{1} << gate.q0) | (std::uint64_t{1} << gate.q1);
}

// Consecutive gates gathered while together they touch at most `limit`
// qubits, then applied in one band walk.
class BandGroup {
public:
    BandGroup(DensityMatrix& rho, std::uint64_t limit) : rho_(rho), limit_(limit) {}

    void add(const DmBandGate& gate) {
        const std::uint64_t bits = qubit_bits(gate);
        if (count_ == gates_.size() || std::popcount(span_ | bits) > static_cast<int>(limit_)) flush();
        gates_[count_++] = gate;
        span_ |= bits;
    }

    void flush() {
        dm_apply_band_group(rho_, std::span(gates_.data(), count_));
        count_ = 0;
        span_ = 0;
    }

private:
    DensityMatrix& rho_;
    std::uint64_t limit_;
    std::array<DmBandGate, kMaxBandGates> gates_;
    std::size_t count_ = 0;
    std::uint64_t span_ = 0;
};

}  // namespace

DensityMatrix evolve_density_matrix(const Circuit& circuit) {
    DensityMatrix rho = DensityMatrix::ground_state(circuit.num_qubits());
    BandGroup group(rho, dm_band_qubits(circuit.num_qubits()));
    for (const Operation& op : circuit.operations()) {
        if (!has_operands(op)) continue;
        const auto& q = op.qubits;
        switch (op.kind) {
        case GateKind::I: break;
        case GateKind::CCX: group.flush(); dm_apply_ccx(rho, q[0], q[1], q[2]); break;
        case GateKind::CSWAP: group.flush(); dm_apply_cswap(rho, q[0], q[1], q[2]); break;
        default: group.add(band_gate(op)); break;
        }
    }
    group.flush();
    return rho;
}

BackendOutput DensityMatrixBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    // ρ is released before sampling; only the amplitudes and counts leave.
    BackendOutput out{sqrt_statevector(dm_probabilities(evolve_density_matrix(circuit))), {}};
    if (shots > 0) out.counts = sample_counts(out.statevector, shots, seed);
    return out;
}

}  // namespace palvek

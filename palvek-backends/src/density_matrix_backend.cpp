#include "palvek/density_matrix_backend.hpp"

#include "palvek/controlled_target.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

void apply_operation(DensityMatrix& rho, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
    case GateKind::I: return;
    case GateKind::SWAP: dm_apply_swap(rho, q[0], q[1]); return;
    case GateKind::CCX: dm_apply_ccx(rho, q[0], q[1], q[2]); return;
    case GateKind::CSWAP: dm_apply_cswap(rho, q[0], q[1], q[2]); return;
    default: break;
    }
    if (qubit_count(op.kind) == 1) {
        dm_apply_1q(rho, q[0], gate_matrix(op.kind, op.params));
    } else {
        // The target's native matrix: for CU that is U(θ, φ, λ), without the
        // phase γ that the native backend applies.
        dm_apply_controlled(rho, q[0], q[1], gate_matrix(controlled_target_kind(op.kind), op.params));
    }
}

}  // namespace

DensityMatrix evolve_density_matrix(const Circuit& circuit) {
    DensityMatrix rho = DensityMatrix::ground_state(circuit.num_qubits());
    for (const Operation& op : circuit.operations()) {
        if (has_operands(op)) apply_operation(rho, op);
    }
    return rho;
}

BackendOutput DensityMatrixBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    // ρ is released before sampling; only the amplitudes and counts leave.
    BackendOutput out{sqrt_statevector(dm_probabilities(evolve_density_matrix(circuit))), {}};
    if (shots > 0) out.counts = sample_counts(out.statevector, shots, seed);
    return out;
}

}  // namespace palvek

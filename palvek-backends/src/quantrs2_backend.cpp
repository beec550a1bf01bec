#include "palvek/quantrs2_backend.hpp"

#include "palvek/controlled_target.hpp"
#include "palvek/quantrs2_matrices.hpp"
#include "palvek/statevector.hpp"
#include "palvek/statevector_run.hpp"

namespace palvek {
namespace {

void apply_operation(std::span<Complex> state, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
    case GateKind::SWAP: swap_qubits(state, q[0], q[1]); return;
    case GateKind::CCX: toffoli(state, q[0], q[1], q[2]); return;
    case GateKind::CSWAP: controlled_swap(state, q[0], q[1], q[2]); return;
    default: break;
    }
    if (qubit_count(op.kind) == 1) {
        // I included: quantrs2 applies its identity matrix like any other.
        apply_1q(state, q[0], quantrs2_matrix_1q(op.kind, op.params));
    } else {
        apply_controlled(state, q[0], q[1], quantrs2_matrix_1q(controlled_target_kind(op.kind), op.params));
    }
}

}  // namespace

BackendOutput Quantrs2Backend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    return run_statevector(circuit, shots, seed, apply_operation);
}

}  // namespace palvek

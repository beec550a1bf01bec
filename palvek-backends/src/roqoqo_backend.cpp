/*
 * Translates each operation into a KernelOp for the blocked state-vector runner using roqoqo's
 * matrices, and runs circuits through run_statevector.
 */
#include "palvek/roqoqo_backend.hpp"

#include "palvek/roqoqo_matrices.hpp"
#include "palvek/statevector.hpp"
#include "palvek/statevector_run.hpp"

namespace palvek {
namespace {

void push_operation(BlockedRunner& runner, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
    case GateKind::I: return;  // its qubit is not even looked at
    case GateKind::X: case GateKind::Y: case GateKind::Z: case GateKind::H: case GateKind::S:
    case GateKind::Sdg: case GateKind::T: case GateKind::Tdg: case GateKind::SX: case GateKind::SXdg:
    case GateKind::RX: case GateKind::RY: case GateKind::RZ: case GateKind::P: case GateKind::U:
        runner.push({KernelOp::Kernel::OneQubit, {q[0], 0, 0}, roqoqo_matrix_1q(op.kind, op.params)});
        return;
    // These five, SWAP included, go as dense 4×4 matrices on q[0] and q[1] rather than through the
    // controlled or swap kernels.
    case GateKind::CX: case GateKind::CY: case GateKind::CZ: case GateKind::CP: case GateKind::SWAP: {
        const Matrix4 m = roqoqo_matrix_2q(op.kind, op.params);
        runner.push({KernelOp::Kernel::Dense2, {q[0], q[1], 0}, {}, &m});
        return;
    }
    // CCX likewise goes as a dense 8×8 matrix, while CSWAP below keeps the permutation kernel.
    case GateKind::CCX: {
        const Matrix8 m = roqoqo_matrix_ccx();
        runner.push({KernelOp::Kernel::Dense3, {q[0], q[1], q[2]}, {}, nullptr, &m});
        return;
    }
    case GateKind::CSWAP: runner.push({KernelOp::Kernel::ControlledSwap, {q[0], q[1], q[2]}}); return;
    default:  // CH, CSX, CRX, CRY, CRZ, CU
        // q[0] controls; the target gets the 2×2 matrix that roqoqo_controlled_target returns.
        runner.push({KernelOp::Kernel::Controlled, {q[0], q[1], 0}, roqoqo_controlled_target(op.kind, op.params)});
        return;
    }
}

}  // namespace

// push_operation is the per-operation translator the shared run uses.
BackendOutput RoqoqoBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    return run_statevector(circuit, shots, seed, push_operation);
}

}  // namespace palvek

/*
 * Translates each operation into a KernelOp for the blocked state-vector runner, taking its 2×2
 * matrices from quantrs2_matrix_1q, and runs circuits through run_statevector.
 */
#include "palvek/quantrs2_backend.hpp"

#include "palvek/controlled_target.hpp"
#include "palvek/quantrs2_matrices.hpp"
#include "palvek/statevector.hpp"
#include "palvek/statevector_run.hpp"

namespace palvek {
namespace {

void push_operation(BlockedRunner& runner, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
    // Permutation kernels take no matrix; unused qubit slots are 0.
    case GateKind::SWAP: runner.push({KernelOp::Kernel::Swap, {q[0], q[1], 0}}); return;
    case GateKind::CCX: runner.push({KernelOp::Kernel::Toffoli, {q[0], q[1], q[2]}}); return;
    case GateKind::CSWAP: runner.push({KernelOp::Kernel::ControlledSwap, {q[0], q[1], q[2]}}); return;
    default: break;
    }
    if (qubit_count(op.kind) == 1) {
        // I included: quantrs2 applies its identity matrix like any other.
        runner.push({KernelOp::Kernel::OneQubit, {q[0], 0, 0}, quantrs2_matrix_1q(op.kind, op.params)});
    } else {
        // q[0] controls, and the target's matrix is that of controlled_target_kind looked up in
        // the same quantrs2 table.
        runner.push({KernelOp::Kernel::Controlled, {q[0], q[1], 0},
                     quantrs2_matrix_1q(controlled_target_kind(op.kind), op.params)});
    }
}

}  // namespace

BackendOutput Quantrs2Backend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    return run_statevector(circuit, shots, seed, push_operation);
}

}  // namespace palvek

#include "palvek/roqoqo_backend.hpp"

#include "palvek/dense_pass.hpp"
#include "palvek/roqoqo_matrices.hpp"
#include "palvek/statevector.hpp"
#include "palvek/statevector_run.hpp"

namespace palvek {
namespace {

void apply_operation(std::span<Complex> state, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
    case GateKind::I: return;  // its qubit is not even looked at
    case GateKind::X: case GateKind::Y: case GateKind::Z: case GateKind::H: case GateKind::S:
    case GateKind::Sdg: case GateKind::T: case GateKind::Tdg: case GateKind::SX: case GateKind::SXdg:
    case GateKind::RX: case GateKind::RY: case GateKind::RZ: case GateKind::P: case GateKind::U:
        apply_1q(state, q[0], roqoqo_matrix_1q(op.kind, op.params));
        return;
    case GateKind::CX: case GateKind::CY: case GateKind::CZ: case GateKind::CP: case GateKind::SWAP:
        roqoqo_apply_2q(state, q[0], q[1], roqoqo_matrix_2q(op.kind, op.params));
        return;
    case GateKind::CCX: roqoqo_apply_3q(state, q[0], q[1], q[2], roqoqo_matrix_ccx()); return;
    case GateKind::CSWAP: controlled_swap(state, q[0], q[1], q[2]); return;
    default:  // CH, CSX, CRX, CRY, CRZ, CU
        apply_controlled(state, q[0], q[1], roqoqo_controlled_target(op.kind, op.params));
        return;
    }
}

}  // namespace

BackendOutput RoqoqoBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    return run_statevector(circuit, shots, seed, apply_operation);
}

}  // namespace palvek

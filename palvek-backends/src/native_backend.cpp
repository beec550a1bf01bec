/*
 * Runs circuits on a dense state vector, either gate by gate or by turning each operation into a
 * KernelOp for a BlockedRunner, which simulate hands to run_statevector.
 */
#include "palvek/native_backend.hpp"

#include "palvek/huge_pages.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/statevector.hpp"
#include "palvek/statevector_run.hpp"

namespace palvek {

std::vector<Complex> zero_state(std::uint64_t num_qubits) {
    const std::size_t dim = std::size_t{1} << num_qubits;
    std::vector<Complex> state;
    state.reserve(dim);
    // Advised after reserve allocates but before resize writes the zeros, so the hint comes before
    // the pages are first touched.
    advise_huge_pages(state.data(), dim * sizeof(Complex));
    state.resize(dim);
    state[0] = {1.0, 0.0};
    return state;
}

void apply_circuit(std::span<Complex> state, const Circuit& circuit) {
    for (const Operation& op : circuit.operations()) {
        if (has_operands(op)) apply_gate(state, op.kind, op.qubits, op.params);
    }
}

void push_native_gate(BlockedRunner& runner, const Operation& op) {
    const auto& q = op.qubits;
    switch (op.kind) {
        case GateKind::I: return;
        case GateKind::SWAP: return runner.push({KernelOp::Kernel::Swap, {q[0], q[1], 0}});
        case GateKind::CCX: return runner.push({KernelOp::Kernel::Toffoli, {q[0], q[1], q[2]}});
        case GateKind::CSWAP: return runner.push({KernelOp::Kernel::ControlledSwap, {q[0], q[1], q[2]}});
        default: break;
    }
    // Every other kind gets gate_matrix of its own kind; a two-qubit kind pushes it as the
    // target's matrix with q[0] the control.
    const Mat2 m = gate_matrix(op.kind, op.params);
    if (qubit_count(op.kind) == 1) return runner.push({KernelOp::Kernel::OneQubit, {q[0], 0, 0}, m});
    runner.push({KernelOp::Kernel::Controlled, {q[0], q[1], 0}, m});
}

BackendOutput NativeBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    return run_statevector(circuit, shots, seed, push_native_gate);
}

}  // namespace palvek

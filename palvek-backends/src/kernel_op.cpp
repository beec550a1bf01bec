#include "palvek/kernel_op.hpp"

#include "palvek/dense_pass.hpp"

namespace palvek {

unsigned KernelOp::arity() const {
    switch (kernel) {
        case Kernel::OneQubit: return 1;
        case Kernel::Controlled: case Kernel::Swap: case Kernel::Dense2: return 2;
        case Kernel::Toffoli: case Kernel::ControlledSwap: case Kernel::Dense3: return 3;
    }
    return 3;
}

void apply_kernel_op(std::span<Complex> state, const KernelOp& op) {
    const auto& q = op.qubits;
    switch (op.kernel) {
        case KernelOp::Kernel::OneQubit: return apply_1q(state, q[0], op.matrix);
        case KernelOp::Kernel::Controlled: return apply_controlled(state, q[0], q[1], op.matrix);
        case KernelOp::Kernel::Swap: return swap_qubits(state, q[0], q[1]);
        case KernelOp::Kernel::Toffoli: return toffoli(state, q[0], q[1], q[2]);
        case KernelOp::Kernel::ControlledSwap: return controlled_swap(state, q[0], q[1], q[2]);
        case KernelOp::Kernel::Dense2: return roqoqo_apply_2q(state, q[0], q[1], *op.dense2);
        case KernelOp::Kernel::Dense3: return roqoqo_apply_3q(state, q[0], q[1], q[2], *op.dense3);
    }
}

}  // namespace palvek

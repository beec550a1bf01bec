/*
 * Describes a queued state-vector kernel: how many qubits it takes, whether running it on all +0
 * amplitudes leaves them bitwise +0, and which kernel routine carries it out. The zero test is
 * built from complex_mul and complex_add.
 */
#include "palvek/kernel_op.hpp"

#include <cstring>

#include "palvek/dense_pass.hpp"

namespace palvek {

// Kinds outside the switch fall through to 3, the largest arity.
unsigned KernelOp::arity() const {
    switch (kernel) {
        case Kernel::OneQubit: return 1;
        case Kernel::Controlled: case Kernel::Swap: case Kernel::Dense2: return 2;
        case Kernel::Toffoli: case Kernel::ControlledSwap: case Kernel::Dense3: return 3;
    }
    return 3;
}

namespace {

// memcmp rather than ==, so -0 and NaN parts count as not +0.
bool is_plus_zero(const Complex& c) {
    constexpr Complex kZero{};
    return std::memcmp(&c, &kZero, sizeof c) == 0;
}

// The kernels' arithmetic for a row of `size` entries on amplitudes of +0:
// the one-qubit rows m·a0 + m'·a1, the dense rows summed from +0.
bool row_keeps_zero(const Complex& m, const Complex& n) {
    const Complex zero{};
    return is_plus_zero(complex_add(complex_mul(m, zero), complex_mul(n, zero)));
}

bool dense_keeps_zero(const Complex* m, std::size_t size) {
    const Complex zero{};
    for (std::size_t r = 0; r < size; ++r) {
        Complex sum{0.0, 0.0};
        for (std::size_t c = 0; c < size; ++c) sum = complex_add(sum, complex_mul(m[r * size + c], zero));
        if (!is_plus_zero(sum)) return false;
    }
    return true;
}

}  // namespace

// Controlled checks the two rows its target matrix mixes with; the three permutation kinds are
// taken as keeping +0 without any check.
bool keeps_zero(const KernelOp& op) {
    switch (op.kernel) {
        case KernelOp::Kernel::OneQubit: case KernelOp::Kernel::Controlled:
            return row_keeps_zero(op.matrix.m00, op.matrix.m01) && row_keeps_zero(op.matrix.m10, op.matrix.m11);
        case KernelOp::Kernel::Swap: case KernelOp::Kernel::Toffoli: case KernelOp::Kernel::ControlledSwap:
            return true;
        // Dense kinds read their matrix through dense2 or dense3, which must point at one.
        case KernelOp::Kernel::Dense2: return dense_keeps_zero(op.dense2->data(), 4);
        case KernelOp::Kernel::Dense3: return dense_keeps_zero(op.dense3->data(), 8);
    }
    return false;
}

// Qubit slots past the kernel's arity are not read.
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

#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "palvek/backend.hpp"
#include "palvek/matrix_types.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// One operation made ready for the statevector kernels: which kernel, on
// which qubits, with its matrix computed once. The backends translate their
// gates into these so that a run can group them into cache blocks; every op
// does exactly what the kernel it names does.
struct KernelOp {
    enum class Kernel : std::uint8_t {
        OneQubit,        // apply_1q(qubits[0], matrix)
        Controlled,      // apply_controlled(qubits[0], qubits[1], matrix)
        Swap,            // swap_qubits(qubits[0], qubits[1])
        Toffoli,         // toffoli(qubits[0], qubits[1], qubits[2])
        ControlledSwap,  // controlled_swap(qubits[0], qubits[1], qubits[2])
        Dense2,          // roqoqo_apply_2q(qubits[0], qubits[1], *dense2)
        Dense3,          // roqoqo_apply_3q(qubits[0], qubits[1], qubits[2], *dense3)
    };
    Kernel kernel;
    std::array<std::uint64_t, 3> qubits{};
    Mat2 matrix{};
    const Matrix4* dense2 = nullptr;  // owned by whoever made the op, kept while it runs
    const Matrix8* dense3 = nullptr;

    // How many of `qubits` the kernel reads.
    unsigned arity() const;
};

// Applies one op to the whole of `state` (every qubit below its width).
void apply_kernel_op(std::span<Complex> state, const KernelOp& op);

// Whether the op's arithmetic turns amplitudes that are all +0 (every bit
// clear) into amplitudes that are all +0 again. Exchanges always do; a
// matrix does unless the signs of its entries make a product or sum of zeros
// come out as -0, or an entry is infinite or NaN.
bool keeps_zero(const KernelOp& op);

}  // namespace palvek

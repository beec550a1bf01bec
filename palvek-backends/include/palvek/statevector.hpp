#pragma once

#include <cstdint>
#include <span>

#include "palvek/backend.hpp"
#include "palvek/gate_kind.hpp"

namespace palvek {

// A 2x2 gate matrix, row-major: (a0, a1) becomes (m00·a0 + m01·a1, m10·a0 + m11·a1),
// where a0 has the target bit 0 and a1 has it 1.
struct Mat2 {
    Complex m00, m01, m10, m11;

    friend bool operator==(const Mat2&, const Mat2&) = default;
};

// (a + b·i)(x + y·i) = (a·x - b·y) + (a·y + b·x)·i, each product rounded on its
// own. Written out so that the build never fuses a multiply into an add and
// results stay bit-identical across machines.
inline Complex complex_mul(const Complex& m, const Complex& a) {
    return {m.re * a.re - m.im * a.im, m.re * a.im + m.im * a.re};
}

inline Complex complex_add(const Complex& x, const Complex& y) { return {x.re + y.re, x.im + y.im}; }

// The statevector kernels. A state has 2^n amplitudes for n qubits, qubit q
// being bit q of the basis index; every qubit passed must be below n (the
// backend's range check guarantees it). The kernels allocate nothing and
// touch each amplitude they change once.

// Applies m to qubit `target`.
void apply_1q(std::span<Complex> state, std::uint64_t target, const Mat2& m);

// Applies m to `target` wherever `control` is 1. A control equal to the target
// selects no pair and leaves the state unchanged.
void apply_controlled(std::span<Complex> state, std::uint64_t control, std::uint64_t target, const Mat2& m);

// Mixes (low[k], high[k]) with m, as `apply_1q` mixes a pair, for every k
// below length; `mix_ranges_where` only where bit `control` of k is 1. The
// two ranges must not overlap and high must lie above low. These serve
// states laid out in separate runs (the cache blocking's sub-states).
void mix_ranges(Complex* low, Complex* high, std::uint64_t length, const Mat2& m);
void mix_ranges_where(Complex* low, Complex* high, std::uint64_t length, std::uint64_t control, const Mat2& m);

// Exchanges the amplitudes of qubits a and b (nothing when a equals b).
void swap_qubits(std::span<Complex> state, std::uint64_t a, std::uint64_t b);

// Flips `target` where both controls are 1 (equal controls act as one).
void toffoli(std::span<Complex> state, std::uint64_t control0, std::uint64_t control1, std::uint64_t target);

// Exchanges qubits a and b where `control` is 1.
void controlled_swap(std::span<Complex> state, std::uint64_t control, std::uint64_t a, std::uint64_t b);

// The system's reference gate matrices. For a one-qubit kind (X to U) the
// kind's own matrix, for a controlled kind (CX to CU) its target's matrix; CU
// carries the global phase e^{iγ}. `params` holds at least the kind's
// parameters. Not defined for I, SWAP, CCX and CSWAP.
Mat2 gate_matrix(GateKind kind, std::span<const double> params);

// U(θ, φ, λ), without any global phase.
Mat2 u_matrix(double theta, double phi, double lambda);

// Applies one operation of `kind` with its qubits (controls first, target
// last) and parameters; extra qubits or parameters are ignored.
void apply_gate(std::span<Complex> state, GateKind kind, std::span<const std::uint64_t> qubits,
                std::span<const double> params);

}  // namespace palvek

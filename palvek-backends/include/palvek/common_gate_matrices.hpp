#pragma once

#include <cmath>

#include "palvek/gate_constants.hpp"
#include "palvek/statevector.hpp"

namespace palvek::matrices {

// 2×2 gate matrices whose values several backends' tables share. Every real
// or imaginary part not written is +0.

inline constexpr Complex kZero{0.0, 0.0};
inline constexpr Complex kOne{1.0, 0.0};

// The cosine and sine of θ/2, with θ/2 formed as θ·0.5 (equal to θ/2).
struct HalfAngle {
    double c;
    double s;
};

inline HalfAngle half_angle(double theta) {
    const double half = theta * 0.5;
    return {std::cos(half), std::sin(half)};
}

inline Mat2 identity() { return {kOne, kZero, kZero, kOne}; }
inline Mat2 pauli_x() { return {kZero, kOne, kOne, kZero}; }
inline Mat2 pauli_y() { return {kZero, Complex{0.0, -1.0}, Complex{0.0, 1.0}, kZero}; }
inline Mat2 pauli_z() { return {kOne, kZero, kZero, Complex{-1.0, 0.0}}; }
inline Mat2 hadamard(double k) { return {Complex{k, 0.0}, Complex{k, 0.0}, Complex{k, 0.0}, Complex{-k, 0.0}}; }
inline Mat2 s_gate() { return {kOne, kZero, kZero, Complex{0.0, 1.0}}; }
inline Mat2 sdg_gate() { return {kOne, kZero, kZero, Complex{0.0, -1.0}}; }
inline Mat2 t_gate() { return {kOne, kZero, kZero, Complex{kInvSqrt2, kInvSqrt2}}; }
inline Mat2 tdg_gate() { return {kOne, kZero, kZero, Complex{kInvSqrt2, -kInvSqrt2}}; }

// √X and its inverse with the phase that makes all entries 0.5 ± 0.5i.
inline Mat2 sx_halves() { return {Complex{0.5, 0.5}, Complex{0.5, -0.5}, Complex{0.5, -0.5}, Complex{0.5, 0.5}}; }
inline Mat2 sxdg_halves() { return {Complex{0.5, -0.5}, Complex{0.5, 0.5}, Complex{0.5, 0.5}, Complex{0.5, -0.5}}; }

// RX(θ) with +0 off-diagonal real parts.
inline Mat2 rx(double theta) {
    const auto [c, s] = half_angle(theta);
    return {Complex{c, 0.0}, Complex{0.0, -s}, Complex{0.0, -s}, Complex{c, 0.0}};
}

// RY(θ) with a +0 imaginary part in the upper right entry.
inline Mat2 ry(double theta) {
    const auto [c, s] = half_angle(theta);
    return {Complex{c, 0.0}, Complex{-s, 0.0}, Complex{s, 0.0}, Complex{c, 0.0}};
}

inline Mat2 phase(double theta) { return {kOne, kZero, kZero, Complex{std::cos(theta), std::sin(theta)}}; }

}  // namespace palvek::matrices

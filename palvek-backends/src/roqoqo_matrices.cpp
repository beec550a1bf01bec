#include "palvek/roqoqo_matrices.hpp"

#include "palvek/library_matrices.hpp"

namespace palvek {
namespace {

using library_matrices::half_angle;

constexpr Complex kZero{0.0, 0.0};
constexpr Complex kOne{1.0, 0.0};

// Entry (r, c) is entry (c, r) with its imaginary part negated, so the zero
// imaginary parts of a real entry become -0.
Mat2 conjugate_transpose(const Mat2& m) {
    return {Complex{m.m00.re, -m.m00.im}, Complex{m.m10.re, -m.m10.im}, Complex{m.m01.re, -m.m01.im},
            Complex{m.m11.re, -m.m11.im}};
}

// roqoqo's RZ(θ) = [[c - s·i, 0], [0, c + s·i]].
Mat2 rz(double theta) {
    const auto [c, s] = half_angle(theta);
    return {Complex{c, -s}, kZero, kZero, Complex{c, s}};
}

// The 4×4 identity with entry (3, 3) replaced.
Matrix4 diagonal_with_last(Complex last) {
    Matrix4 m{};
    m[0] = m[5] = m[10] = kOne;
    m[15] = last;
    return m;
}

// A 4×4 matrix with one nonzero entry per row: `value[r]` in column `column[r]`.
Matrix4 monomial(const int (&column)[4], const Complex (&value)[4]) {
    Matrix4 m{};
    for (int r = 0; r < 4; ++r) m[r * 4 + column[r]] = value[r];
    return m;
}

}  // namespace

Mat2 roqoqo_matrix_1q(GateKind kind, std::span<const double> params) {
    const double h = kInvSqrt2;
    switch (kind) {
    case GateKind::H: return library_matrices::hadamard();
    case GateKind::Tdg: return conjugate_transpose(gate_matrix(GateKind::T, params));
    // √X as the rotation RX(π/2): every magnitude is the constant h.
    case GateKind::SX: return {Complex{h, 0.0}, Complex{0.0, -h}, Complex{0.0, -h}, Complex{h, 0.0}};
    case GateKind::SXdg: return {Complex{h, 0.0}, Complex{0.0, h}, Complex{0.0, h}, Complex{h, 0.0}};
    case GateKind::RY: return library_matrices::ry(params[0]);
    case GateKind::RZ: return rz(params[0]);
    // X, Y, Z, S, Sdg, T, RX, P and U: the reference values.
    default: return gate_matrix(kind, params);
    }
}

Matrix4 roqoqo_matrix_2q(GateKind kind, std::span<const double> params) {
    switch (kind) {
    case GateKind::CX: return monomial({0, 1, 3, 2}, {kOne, kOne, kOne, kOne});
    case GateKind::CY: return monomial({0, 1, 3, 2}, {kOne, kOne, Complex{0.0, -1.0}, Complex{0.0, 1.0}});
    case GateKind::CZ: return diagonal_with_last(Complex{-1.0, 0.0});
    case GateKind::CP: return diagonal_with_last(Complex{std::cos(params[0]), std::sin(params[0])});
    case GateKind::SWAP: return monomial({0, 2, 1, 3}, {kOne, kOne, kOne, kOne});
    default: return diagonal_with_last(kOne);
    }
}

Matrix8 roqoqo_matrix_ccx() {
    Matrix8 m{};
    for (int r = 0; r < 8; ++r) m[r * 8 + (r < 6 ? r : 13 - r)] = kOne;
    return m;
}

Mat2 roqoqo_controlled_target(GateKind kind, std::span<const double> params) {
    switch (kind) {
    case GateKind::CH: return library_matrices::hadamard();
    case GateKind::CRY: return library_matrices::ry(params[0]);
    case GateKind::CRZ: return rz(params[0]);
    case GateKind::CU: return u_matrix(params[0], params[1], params[2]);  // γ is not read
    // CSX (the reference √X, not this backend's own) and CRX: the reference values.
    default: return gate_matrix(kind, params);
    }
}

}  // namespace palvek

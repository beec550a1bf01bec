#include "palvek/quantrs2_matrices.hpp"

#include "palvek/common_gate_matrices.hpp"

namespace palvek {
namespace {

using namespace matrices;

// quantrs2's RZ(θ): diag(cos(θ/2) + sin(θ/2)·i, cos(-θ/2) + sin(-θ/2)·i), the
// half angles formed as θ·0.5 and θ·(-0.5).
Mat2 rz_reversed(double theta) {
    const double plus = theta * 0.5;
    const double minus = theta * -0.5;
    return {Complex{std::cos(plus), std::sin(plus)}, kZero, kZero, Complex{std::cos(minus), std::sin(minus)}};
}

}  // namespace

Mat2 quantrs2_matrix_1q(GateKind kind, std::span<const double> params) {
    switch (kind) {
    case GateKind::X: return pauli_x();
    case GateKind::Y: return pauli_y();
    case GateKind::Z: return pauli_z();
    case GateKind::H: return hadamard(kInvSqrt2Below);
    case GateKind::S: return s_gate();
    case GateKind::Sdg: return sdg_gate();
    case GateKind::T: return t_gate();
    case GateKind::Tdg: return tdg_gate();
    case GateKind::SX: return sx_halves();
    case GateKind::SXdg: return sxdg_halves();
    case GateKind::RX: return rx(params[0]);
    case GateKind::RY: return ry(params[0]);
    case GateKind::RZ: return rz_reversed(params[0]);
    case GateKind::P: return phase(params[0]);
    case GateKind::U: return u_matrix(params[0], params[1], params[2]);
    default: return identity();
    }
}

}  // namespace palvek

#include "palvek/quantrs2_matrices.hpp"

#include "palvek/library_matrices.hpp"

namespace palvek {
namespace {

// quantrs2's RZ(θ): diag(cos(θ/2) + sin(θ/2)·i, cos(-θ/2) + sin(-θ/2)·i), the
// half angles formed as θ·0.5 and θ·(-0.5).
Mat2 rz_reversed(double theta) {
    const double plus = theta * 0.5;
    const double minus = theta * -0.5;
    return {{std::cos(plus), std::sin(plus)}, {0.0, 0.0}, {0.0, 0.0}, {std::cos(minus), std::sin(minus)}};
}

}  // namespace

Mat2 quantrs2_matrix_1q(GateKind kind, std::span<const double> params) {
    switch (kind) {
    case GateKind::I: return {{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}};
    case GateKind::H: return library_matrices::hadamard();
    case GateKind::RY: return library_matrices::ry(params[0]);
    case GateKind::RZ: return rz_reversed(params[0]);
    // X to P but RY and RZ, and U: the reference values.
    default: return gate_matrix(kind, params);
    }
}

}  // namespace palvek

/*
 * Builds the 2×2 complex matrix of each gate kind and applies gates to a statevector. Entries run
 * m00, m01, m10, m11, each as {re, im}. gate_matrix gives a controlled kind the same matrix as its
 * plain kind, because apply_controlled supplies the control. apply_gate routes I, SWAP, CCX and
 * CSWAP to permutation routines. Every other kind gets its matrix and goes to apply_1q or
 * apply_controlled, as qubit_count decides.
 */
#include <cmath>

#include "palvek/gate_constants.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

constexpr Mat2 kX{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}};
constexpr Mat2 kY{{0.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}, {0.0, 0.0}};
constexpr Mat2 kZ{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {-1.0, 0.0}};
constexpr Mat2 kHadamard{{kInvSqrt2, 0.0}, {kInvSqrt2, 0.0}, {kInvSqrt2, 0.0}, {-kInvSqrt2, 0.0}};
constexpr Mat2 kS{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 1.0}};
constexpr Mat2 kSdg{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, -1.0}};
// T and Tdg use the double nearest 1/√2 for both parts of their phase instead
// of cos and sin of π/4.
constexpr Mat2 kT{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {kInvSqrt2, kInvSqrt2}};
constexpr Mat2 kTdg{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {kInvSqrt2, -kInvSqrt2}};
// √X: (1+i)/2 on the diagonal and (1−i)/2 off it; applying it twice gives X.
constexpr Mat2 kSX{{0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}};
constexpr Mat2 kSXdg{{0.5, -0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}};

Mat2 rx_matrix(double theta) {
    const double c = std::cos(theta / 2.0);
    const double s = std::sin(theta / 2.0);
    // [[cos θ/2, −i sin θ/2], [−i sin θ/2, cos θ/2]].
    return {{c, 0.0}, {0.0, -s}, {0.0, -s}, {c, 0.0}};
}

Mat2 ry_matrix(double theta) {
    const double c = std::cos(theta / 2.0);
    const double s = std::sin(theta / 2.0);
    // The negation of s + 0i: its imaginary part is -0.0.
    return {{c, 0.0}, {-s, -0.0}, {s, 0.0}, {c, 0.0}};
}

Mat2 rz_matrix(double theta) {
    // diag(e^{−iθ/2}, e^{+iθ/2}). For θ = π/2 this gives e^{−iπ/4} and e^{+iπ/4}, so the ratio of
    // the two parts of |+⟩ turns by i.
    const double minus_half = -0.5 * theta;
    const double half = theta / 2.0;
    return {{std::cos(minus_half), std::sin(minus_half)}, {0.0, 0.0}, {0.0, 0.0}, {std::cos(half), std::sin(half)}};
}

Mat2 phase_matrix(double lambda) {
    return {{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {std::cos(lambda), std::sin(lambda)}};
}

// x + y·i times e^{iγ}, given cos γ and sin γ.
Complex rotate_phase(const Complex& z, double cos_g, double sin_g) {
    return {z.re * cos_g - z.im * sin_g, z.re * sin_g + z.im * cos_g};
}

// p needs four entries: U(p0, p1, p2) times the phase e^{i·p3}. That phase is global for a bare U,
// but once controlled it becomes relative and observable.
Mat2 cu_matrix(std::span<const double> p) {
    const Mat2 u = u_matrix(p[0], p[1], p[2]);
    const double cos_g = std::cos(p[3]);
    const double sin_g = std::sin(p[3]);
    return {rotate_phase(u.m00, cos_g, sin_g), rotate_phase(u.m01, cos_g, sin_g), rotate_phase(u.m10, cos_g, sin_g),
            rotate_phase(u.m11, cos_g, sin_g)};
}

}  // namespace

// [[c, −e^{iλ}s], [e^{iφ}s, e^{i(φ+λ)}c]], with c and s the cosine and sine of θ/2. For θ = π, c
// is a tiny nonzero double rather than exactly 0.
Mat2 u_matrix(double theta, double phi, double lambda) {
    const double c = std::cos(theta / 2.0);
    const double s = std::sin(theta / 2.0);
    const double phi_plus_lambda = phi + lambda;
    return {{c, 0.0},
            {-std::cos(lambda) * s, -std::sin(lambda) * s},
            {std::cos(phi) * s, std::sin(phi) * s},
            {std::cos(phi_plus_lambda) * c, std::sin(phi_plus_lambda) * c}};
}

// params is indexed without a size check. The rotation and phase kinds read one entry, U reads
// three and CU reads four.
Mat2 gate_matrix(GateKind kind, std::span<const double> params) {
    switch (kind) {
        case GateKind::X: case GateKind::CX: return kX;
        case GateKind::Y: case GateKind::CY: return kY;
        case GateKind::Z: case GateKind::CZ: return kZ;
        case GateKind::H: case GateKind::CH: return kHadamard;
        case GateKind::S: return kS;
        case GateKind::Sdg: return kSdg;
        case GateKind::T: return kT;
        case GateKind::Tdg: return kTdg;
        case GateKind::SX: case GateKind::CSX: return kSX;
        case GateKind::SXdg: return kSXdg;
        case GateKind::RX: case GateKind::CRX: return rx_matrix(params[0]);
        case GateKind::RY: case GateKind::CRY: return ry_matrix(params[0]);
        case GateKind::RZ: case GateKind::CRZ: return rz_matrix(params[0]);
        case GateKind::P: case GateKind::CP: return phase_matrix(params[0]);
        case GateKind::U: return u_matrix(params[0], params[1], params[2]);
        case GateKind::CU: return cu_matrix(params);
        // These kinds leave the switch and get the identity below. apply_gate catches all of them
        // before it ever asks for a matrix.
        case GateKind::I: case GateKind::SWAP: case GateKind::CCX: case GateKind::CSWAP: break;
    }
    return {{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}};
}

void apply_gate(std::span<Complex> state, GateKind kind, std::span<const std::uint64_t> qubits,
                std::span<const double> params) {
    switch (kind) {
        case GateKind::I: return;
        case GateKind::SWAP: return swap_qubits(state, qubits[0], qubits[1]);
        case GateKind::CCX: return toffoli(state, qubits[0], qubits[1], qubits[2]);
        case GateKind::CSWAP: return controlled_swap(state, qubits[0], qubits[1], qubits[2]);
        default: break;
    }
    // A two-qubit kind reaching this line takes qubits[0] as control and qubits[1] as target.
    if (qubit_count(kind) == 1) return apply_1q(state, qubits[0], gate_matrix(kind, params));
    apply_controlled(state, qubits[0], qubits[1], gate_matrix(kind, params));
}

}  // namespace palvek

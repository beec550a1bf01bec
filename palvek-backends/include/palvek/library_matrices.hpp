#pragma once

#include <cmath>

#include "palvek/gate_constants.hpp"
#include "palvek/statevector.hpp"

namespace palvek::library_matrices {

// The values in which the roqoqo and quantrs2 libraries both differ from the
// system's reference matrices (gate_matrix); every part not written is +0.

// The cosine and sine of θ/2, θ/2 formed as θ·0.5 (equal to θ/2).
struct HalfAngle {
    double c;
    double s;
};

inline HalfAngle half_angle(double theta) {
    const double half = theta * 0.5;
    return {std::cos(half), std::sin(half)};
}

// Hadamard with 1 divided by the double nearest √2, one unit in the last
// place below the reference constant.
inline Mat2 hadamard() {
    const double k = kInvSqrt2Below;
    return {{k, 0.0}, {k, 0.0}, {k, 0.0}, {-k, 0.0}};
}

// RY(θ) with a +0 imaginary part in the upper right entry (the reference
// matrix has -0 there).
inline Mat2 ry(double theta) {
    const auto [c, s] = half_angle(theta);
    return {{c, 0.0}, {-s, 0.0}, {s, 0.0}, {c, 0.0}};
}

}  // namespace palvek::library_matrices

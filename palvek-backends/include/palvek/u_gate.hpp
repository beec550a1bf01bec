#pragma once

#include "palvek/matrix_types.hpp"

namespace palvek {

// U(θ, φ, λ) = [[c, -(cos λ)·s - (sin λ)·s·i], [(cos φ)·s + (sin φ)·s·i,
// cos(φ+λ)·c + sin(φ+λ)·c·i]] with c = cos(θ/2), s = sin(θ/2) and φ+λ summed
// once. Every backend uses these values; only the native one adds a phase.
Matrix2 u_gate_matrix(double theta, double phi, double lambda);

}  // namespace palvek

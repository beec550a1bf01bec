/*
 * Gives U(θ,φ,λ) as four Complex entries with the same formulas as u_matrix: [[c, −e^{iλ}s],
 * [e^{iφ}s, e^{i(φ+λ)}c]], with c and s taken from θ/2.
 */
#include "palvek/u_gate.hpp"

#include <cmath>

namespace palvek {

Matrix2 u_gate_matrix(double theta, double phi, double lambda) {
    const double half = theta * 0.5;
    const double c = std::cos(half);
    const double s = std::sin(half);
    const double phi_plus_lambda = phi + lambda;
    return {Complex{c, 0.0}, Complex{-std::cos(lambda) * s, -std::sin(lambda) * s},
            Complex{std::cos(phi) * s, std::sin(phi) * s},
            Complex{std::cos(phi_plus_lambda) * c, std::sin(phi_plus_lambda) * c}};
}

}  // namespace palvek

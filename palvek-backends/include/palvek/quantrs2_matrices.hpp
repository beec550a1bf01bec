#pragma once

#include <span>

#include "palvek/gate_kind.hpp"
#include "palvek/matrix_types.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// The single-qubit matrices of the quantrs2 library, as values: I is a real
// identity, H uses the constant one unit in the last place below 1/√2, and RZ
// has the reversed sign, diag(e^{+iθ/2}, e^{-iθ/2}).

// Kinds I to U. `params` holds at least the kind's parameters.
Mat2 quantrs2_matrix_1q(GateKind kind, std::span<const double> params);

}  // namespace palvek

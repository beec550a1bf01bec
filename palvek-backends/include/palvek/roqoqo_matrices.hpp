#pragma once

#include <span>

#include "palvek/gate_kind.hpp"
#include "palvek/matrix_types.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// The gate matrices of the roqoqo-matrix backend. Most are the values the
// roqoqo library gives for its gates (Hadamard with the constant one unit in
// the last place below 1/√2, √X as the rotation RX(π/2), rotations with their
// half angle computed as θ·0.5); Tdg is the conjugate transpose of T, and U is
// computed here. Multi-qubit matrices number their rows by the operand order,
// the first operand being the most significant local bit.

// Kinds X to U (not I). `params` holds at least the kind's parameters.
Mat2 roqoqo_matrix_1q(GateKind kind, std::span<const double> params);

// CX, CY, CZ, CP and SWAP.
Matrix4 roqoqo_matrix_2q(GateKind kind, std::span<const double> params);

// CCX: the 8×8 identity with rows 6 and 7 exchanged.
Matrix8 roqoqo_matrix_ccx();

// The target matrix of CH, CSX, CRX, CRY, CRZ and CU, applied by the controlled
// pass. CU ignores its fourth parameter.
Mat2 roqoqo_controlled_target(GateKind kind, std::span<const double> params);

}  // namespace palvek

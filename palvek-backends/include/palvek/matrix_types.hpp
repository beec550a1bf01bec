#pragma once

#include <array>

#include "palvek/backend.hpp"

namespace palvek {

// Dense gate matrices of two and three qubits, row-major: entry (r, c) is
// element r·size + c. Single-qubit matrices are `Mat2` (statevector.hpp).
using Matrix4 = std::array<Complex, 16>;
using Matrix8 = std::array<Complex, 64>;

}  // namespace palvek

#pragma once

#include <cstdint>
#include <span>

#include "palvek/backend.hpp"

namespace palvek {

// How one statevector simulator applies one operation to the amplitudes.
using ApplyOperation = void (*)(std::span<Complex> state, const Operation& op);

// A statevector run from |0…0⟩: every operation that carries its operands is
// applied in order with `apply` (the others are passed over), and `shots`
// counts are drawn from the final amplitudes with `seed`.
BackendOutput run_statevector(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, ApplyOperation apply);

}  // namespace palvek

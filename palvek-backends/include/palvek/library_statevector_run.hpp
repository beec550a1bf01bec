#pragma once

#include <cstdint>
#include <span>

#include "palvek/backend.hpp"

namespace palvek {

// How one library backend applies a single operation to a statevector.
using ApplyOperation = void (*)(std::span<Complex> state, const Operation& op);

// The run shared by the roqoqo and quantrs2 backends: the zero state, every
// operation that carries its operands applied in order (any other is passed
// over rather than read beyond its lists), then `shots` samples if any.
BackendOutput run_library_statevector(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed,
                                      ApplyOperation apply);

}  // namespace palvek

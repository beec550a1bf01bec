#pragma once

#include <cstdint>
#include <span>

#include "palvek/backend.hpp"
#include "palvek/blocked_runner.hpp"

namespace palvek {

// How one statevector simulator performs one operation: it pushes the kernel
// ops that make it up (none for an operation that does nothing).
using PushOperation = void (*)(BlockedRunner& runner, const Operation& op);

// A statevector run from |0…0⟩: every operation that carries its operands is
// pushed in order with `push`, the ops grouped into cache blocks (the others
// are passed over), and `shots` counts are drawn from the final amplitudes
// with `seed`.
BackendOutput run_statevector(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, PushOperation push);

}  // namespace palvek

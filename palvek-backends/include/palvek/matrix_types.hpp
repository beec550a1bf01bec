#pragma once

#include <array>

#include "palvek/backend.hpp"

namespace palvek {

// Gate matrices, row-major: entry (r, c) is element r·size + c.
using Matrix2 = std::array<Complex, 4>;
using Matrix4 = std::array<Complex, 16>;
using Matrix8 = std::array<Complex, 64>;

}  // namespace palvek

#pragma once

#include <cstdint>
#include <span>

#include "palvek/backend.hpp"
#include "palvek/matrix_types.hpp"

namespace palvek {

// Dense passes of the roqoqo-matrix backend. The group of a base index (its
// operand bits all 0) is numbered by local index 2·b(f) + b(g), or
// 4·b(q0) + 2·b(q1) + b(q2): the first operand is the most significant local
// bit. A group's members are formed by setting bits, so a repeated operand
// names one bit twice and the group never leaves the state. All members are
// read first; then rows are written in increasing order, each the sum from +0
// of every product M[r][c]·x_c in column order, zero entries included. With a
// repeated operand the later rows overwrite the earlier ones at a shared place.
// Every operand must be below the state's qubit count.
void roqoqo_apply_2q(std::span<Complex> state, std::uint64_t f, std::uint64_t g, const Matrix4& m);
void roqoqo_apply_3q(std::span<Complex> state, std::uint64_t q0, std::uint64_t q1, std::uint64_t q2, const Matrix8& m);

}  // namespace palvek

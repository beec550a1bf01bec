#pragma once

namespace palvek {

// The double nearest 1/√2 (bits 0x3FE6A09E667F3BCD).
inline constexpr double kInvSqrt2 = 0.7071067811865476;

// One unit in the last place below kInvSqrt2 (bits 0x3FE6A09E667F3BCC): 1 divided
// by the double nearest √2, the Hadamard constant of the roqoqo and quantrs2
// matrices.
inline constexpr double kInvSqrt2Below = 0.7071067811865475;

}  // namespace palvek

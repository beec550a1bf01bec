#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "palvek/backend.hpp"

namespace palvek {

// The key of basis index k for `width` qubits: k in base 2, most significant
// digit first, padded with "0" to `width` characters (qubit 0 is the last
// character). Width 0 gives "0".
std::string bitstring_key(std::uint64_t index, std::uint64_t width);

// The uniform number of a 64-bit generator output: its top 53 bits times 2^-53,
// exact and in [0, 1).
inline double unit_interval(std::uint64_t x) { return static_cast<double>(x >> 11) * 0x1.0p-53; }

// Draws `shots` basis states from the squared magnitudes of `amplitudes`
// (length a power of two, at least 1) with a 64-bit linear congruential
// generator started at `seed`. Probabilities are used as given, not
// normalised: a draw above their total lands on the last index. Counts come
// back ascending by key.
Counts sample_counts(std::span<const Complex> amplitudes, std::uint64_t shots, std::uint64_t seed);

}  // namespace palvek

#pragma once

// The statevector kernels read plainly, for the tests: every index tested,
// each pair computed in place with the scalar complex arithmetic.

#include <cstdint>
#include <random>
#include <vector>

#include "palvek/statevector.hpp"

namespace palvek::testing {

// 2^num_qubits amplitudes with parts drawn uniformly from (-1, 1).
inline std::vector<Complex> random_state(std::uint64_t num_qubits, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<Complex> s(std::size_t{1} << num_qubits);
    for (Complex& a : s) a = {dist(gen), dist(gen)};
    return s;
}

inline bool bit_of(std::uint64_t i, std::uint64_t q) { return ((i >> q) & 1U) != 0; }

inline void plain_mix(std::vector<Complex>& s, std::uint64_t i, std::uint64_t j, const Mat2& m) {
    const Complex a0 = s[i], a1 = s[j];
    s[i] = complex_add(complex_mul(m.m00, a0), complex_mul(m.m01, a1));
    s[j] = complex_add(complex_mul(m.m10, a0), complex_mul(m.m11, a1));
}

inline void plain_controlled(std::vector<Complex>& s, std::uint64_t c, std::uint64_t t, const Mat2& m) {
    for (std::uint64_t i = 0; i < s.size(); ++i)
        if (bit_of(i, c) && !bit_of(i, t)) plain_mix(s, i, i + (std::uint64_t{1} << t), m);
}

inline void plain_1q(std::vector<Complex>& s, std::uint64_t q, const Mat2& m) {
    for (std::uint64_t i = 0; i < s.size(); ++i)
        if (!bit_of(i, q)) plain_mix(s, i, i + (std::uint64_t{1} << q), m);
}

}  // namespace palvek::testing

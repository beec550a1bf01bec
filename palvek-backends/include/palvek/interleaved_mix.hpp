#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "palvek/amplitude_lanes_avx512.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// The one-qubit mixing on amplitudes as they lie in memory, real and
// imaginary parts alternating in one register, for the AVX2 and AVX-512
// variants: no unpacking on the way in or out, one in-lane swap per operand.
//
// Each lane computes what `complex_mul` and `complex_add` compute: the real
// lane m.re·a.re + (-m.im)·a.im, the imaginary lane m.re·a.im + m.im·a.re.
// Negating m.im is exact, and x + (-m.im)·y equals x - m.im·y bit for bit
// whenever m.im is not a NaN (a NaN product then comes from y, or is the
// default NaN of 0·∞, unchanged by the sign of m.im); callers use the
// unpacked kernels for a matrix that holds a NaN.

template <class V>
constexpr std::size_t kComplexPerRegister = sizeof(V) / sizeof(Complex);

// One matrix entry spread over a register: its real part in every lane, its
// imaginary part negated in the real lanes.
template <class V>
struct InterleavedEntry {
    V re, im;
};

template <class V>
struct InterleavedMatrix {
    InterleavedEntry<V> m00, m01, m10, m11;
};

// Filled lane by lane: adding to a zero register would turn -0.0 into +0.0.
template <class V>
[[gnu::always_inline]] inline InterleavedEntry<V> spread(const Complex& c) {
    V re, im;
    for (std::size_t l = 0; l < sizeof(V) / sizeof(double); ++l) {
        re[l] = c.re;
        im[l] = l % 2 == 0 ? -c.im : c.im;
    }
    return {re, im};
}

template <class V>
[[gnu::always_inline]] inline InterleavedMatrix<V> spread(const Mat2& m) {
    return {spread<V>(m.m00), spread<V>(m.m01), spread<V>(m.m10), spread<V>(m.m11)};
}

inline bool has_nan(const Mat2& m) {
    for (const Complex& c : {m.m00, m.m01, m.m10, m.m11}) {
        if (std::isnan(c.re) || std::isnan(c.im)) return true;
    }
    return false;
}

// The functions below are always inlined into functions built for the
// register's width, so no call ever passes a wide register (GCC warns about
// the calling convention all the same).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Each amplitude with its real and imaginary parts exchanged.
template <class V>
[[gnu::always_inline]] inline V swap_parts(const V& a) {
    if constexpr (sizeof(V) == sizeof(Lanes4)) {
        return __builtin_shufflevector(a, a, 1, 0, 3, 2);
    } else {
        return __builtin_shufflevector(a, a, 1, 0, 3, 2, 5, 4, 7, 6);
    }
}

// m·a + n·b for the amplitudes of one register each.
template <class V>
[[gnu::always_inline]] inline V interleaved_row(const InterleavedEntry<V>& m, V a, V swapped_a,
                                                const InterleavedEntry<V>& n, V b, V swapped_b) {
    return (m.re * a + m.im * swapped_a) + (n.re * b + n.im * swapped_b);
}

// Mixes the pairs (low[k], high[k]) for k below length, a multiple of the
// amplitudes per register.
template <class V>
[[gnu::always_inline]] inline void mix_interleaved(Complex* low, Complex* high, std::uint64_t length,
                                                   const InterleavedMatrix<V>& g) {
    for (std::uint64_t k = 0; k < length; k += kComplexPerRegister<V>) {
        V a, b;
        std::memcpy(&a, low + k, sizeof a);
        std::memcpy(&b, high + k, sizeof b);
        const V sa = swap_parts(a);
        const V sb = swap_parts(b);
        const V x = interleaved_row(g.m00, a, sa, g.m01, b, sb);
        const V y = interleaved_row(g.m10, a, sa, g.m11, b, sb);
        std::memcpy(static_cast<void*>(low + k), &x, sizeof x);
        std::memcpy(static_cast<void*>(high + k), &y, sizeof y);
    }
}

#pragma GCC diagnostic pop

}  // namespace palvek

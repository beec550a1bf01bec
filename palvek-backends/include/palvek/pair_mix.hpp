#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "palvek/amplitude_lanes_sse2.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// The one-qubit mixing of amplitude pairs, written once over the lane types
// of amplitude_lanes_*.hpp. Every pair gets exactly the scalar arithmetic of
// `complex_mul` and `complex_add`: lane-wise products and sums round as the
// scalar ones do, and nothing is fused. Callers pass a local copy of the
// matrix: the compiler then knows that the state's stores cannot change it
// and keeps it in registers.

// m·a + n·b, each complex product as (re·re - im·im) + (re·im + im·re)·i.
template <class V>
[[gnu::always_inline]] inline CplxV<V> mix_row(const Complex& m, const CplxV<V>& a, const Complex& n,
                                               const CplxV<V>& b) {
    return {(m.re * a.re - m.im * a.im) + (n.re * b.re - n.im * b.im),
            (m.re * a.im + m.im * a.re) + (n.re * b.im + n.im * b.re)};
}

[[gnu::always_inline]] inline void mix_one(Complex& low, Complex& high, const Mat2& g) {
    const Complex a0 = low;
    const Complex a1 = high;
    low = complex_add(complex_mul(g.m00, a0), complex_mul(g.m01, a1));
    high = complex_add(complex_mul(g.m10, a0), complex_mul(g.m11, a1));
}

// Mixes the pairs (low0[k], high0[k]) and (low1[k], high1[k]) for k below
// L::kHalf: one register of each operand from each of the two places.
template <class L>
[[gnu::always_inline]] inline void mix_split(Complex* low0, Complex* low1, Complex* high0, Complex* high1,
                                             const Mat2& g) {
    const CplxV<typename L::V> a0 = L::load(low0, low1);
    const CplxV<typename L::V> a1 = L::load(high0, high1);
    L::store(low0, low1, mix_row(g.m00, a0, g.m01, a1));
    L::store(high0, high1, mix_row(g.m10, a0, g.m11, a1));
}

// Mixes the pairs (low[k], high[k]) for k below length: as many as the widest
// lanes of L take, then the rest with the next narrower lanes, the last odd
// one alone.
template <class L>
[[gnu::always_inline]] inline void mix_contiguous(Complex* low, Complex* high, std::uint64_t length, const Mat2& g) {
    std::uint64_t k = 0;
    for (; k + L::kWidth <= length; k += L::kWidth) {
        mix_split<L>(low + k, low + k + L::kHalf, high + k, high + k + L::kHalf, g);
    }
    if (k == length) return;
    if constexpr (std::is_void_v<typename L::Narrower>) {
        mix_one(low[k], high[k], g);
    } else {
        mix_contiguous<typename L::Narrower>(low + k, high + k, length - k, g);
    }
}

// Mixes the pairs (low[k·step], high[k·step]) for k below length, two at a
// time.
[[gnu::always_inline]] inline void mix_strided(Complex* low, Complex* high, std::uint64_t length, std::uint64_t step,
                                               const Mat2& g) {
    std::uint64_t k = 0;
    for (; k + 1 < length; k += 2) {
        mix_split<AmplitudeLanesSse2>(low + k * step, low + (k + 1) * step, high + k * step, high + (k + 1) * step, g);
    }
    if (k < length) mix_one(low[k * step], high[k * step], g);
}

}  // namespace palvek

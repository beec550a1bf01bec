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

// Mixes the pairs (low[k], high[k]) for k below length: as many as the widest
// lanes of L take, then the rest with the next narrower lanes, the last odd
// one alone.
template <class L>
[[gnu::always_inline]] inline void mix_contiguous(Complex* low, Complex* high, std::uint64_t length, const Mat2& g) {
    std::uint64_t k = 0;
    for (; k + L::kWidth <= length; k += L::kWidth) {
        const CplxV<typename L::V> a0 = L::load(low + k);
        const CplxV<typename L::V> a1 = L::load(high + k);
        L::store(low + k, mix_row(g.m00, a0, g.m01, a1));
        L::store(high + k, mix_row(g.m10, a0, g.m11, a1));
    }
    if (k == length) return;
    if constexpr (std::is_void_v<typename L::Narrower>) {
        mix_one(low[k], high[k], g);
    } else {
        mix_contiguous<typename L::Narrower>(low + k, high + k, length - k, g);
    }
}

// The real and imaginary parts of two amplitudes anywhere in memory.
[[gnu::always_inline]] inline CplxV<Lanes2> load_two(const Complex* first, const Complex* second) {
    Lanes2 x, y;
    std::memcpy(&x, first, sizeof x);
    std::memcpy(&y, second, sizeof y);
    return {__builtin_shufflevector(x, y, 0, 2), __builtin_shufflevector(x, y, 1, 3)};
}

[[gnu::always_inline]] inline void store_two(Complex* first, Complex* second, const CplxV<Lanes2>& v) {
    const Lanes2 x = __builtin_shufflevector(v.re, v.im, 0, 2);
    const Lanes2 y = __builtin_shufflevector(v.re, v.im, 1, 3);
    std::memcpy(static_cast<void*>(first), &x, sizeof x);
    std::memcpy(static_cast<void*>(second), &y, sizeof y);
}

// Mixes the pairs (low[k·step], high[k·step]) for k below length, two at a
// time. The stride is a template argument where it is known, so that the
// pairs of neighbours (step 2) compile to a plain loop.
template <std::uint64_t Step>
[[gnu::always_inline]] inline void mix_strided(Complex* low, Complex* high, std::uint64_t length, std::uint64_t step,
                                               const Mat2& g) {
    const std::uint64_t s = Step == 0 ? step : Step;
    std::uint64_t k = 0;
    for (; k + 1 < length; k += 2) {
        const CplxV<Lanes2> a0 = load_two(low + k * s, low + (k + 1) * s);
        const CplxV<Lanes2> a1 = load_two(high + k * s, high + (k + 1) * s);
        store_two(low + k * s, low + (k + 1) * s, mix_row(g.m00, a0, g.m01, a1));
        store_two(high + k * s, high + (k + 1) * s, mix_row(g.m10, a0, g.m11, a1));
    }
    if (k < length) mix_one(low[k * s], high[k * s], g);
}

}  // namespace palvek

#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "palvek/backend.hpp"
#include "palvek/matrix_types.hpp"

namespace palvek {

// Complex arithmetic written once over a lane type: a plain double, or a pair
// of doubles holding the same quantity of two independent groups of a kernel.
// Lanes only ever meet elementwise products and sums, each rounded on its own
// (the build never contracts them into fused multiply-adds), so both widths
// give the same bits as the scalar formulas.
using Lanes2 = double __attribute__((vector_size(16)));

template <class V>
struct CplxV {
    V re, im;
};

// (a + b·i)(x + y·i) = (a·x - b·y) + (a·y + b·x)·i
template <class V>
inline CplxV<V> mul(const CplxV<V>& a, const CplxV<V>& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <class V>
inline CplxV<V> add(const CplxV<V>& a, const CplxV<V>& b) {
    return {a.re + b.re, a.im + b.im};
}

// a·conj(u) = (a_re·u_re + a_im·u_im) + (a_im·u_re - a_re·u_im)·i, written out
// rather than conjugating u first.
template <class V>
inline CplxV<V> mul_conj(const CplxV<V>& a, const CplxV<V>& u) {
    return {a.re * u.re + a.im * u.im, a.im * u.re - a.re * u.im};
}

template <class V, std::size_t N>
inline std::array<CplxV<V>, N> broadcast(const std::array<Complex, N>& m) {
    std::array<CplxV<V>, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = {V{} + m[i].re, V{} + m[i].im};
    return out;
}

inline CplxV<double> load1(const Complex* p) { return {p->re, p->im}; }
inline void store1(Complex* p, const CplxV<double>& v) { *p = Complex{v.re, v.im}; }

namespace lanes_detail {
using Index2 = std::int64_t __attribute__((vector_size(16)));
inline constexpr Index2 kEven{0, 2};
inline constexpr Index2 kOdd{1, 3};
}  // namespace lanes_detail

// Entries *p (lane 0) and *q (lane 1), split into real and imaginary parts.
inline CplxV<Lanes2> load2(const Complex* p, const Complex* q) {
    Lanes2 lo, hi;
    std::memcpy(&lo, p, sizeof lo);
    std::memcpy(&hi, q, sizeof hi);
    return {__builtin_shuffle(lo, hi, lanes_detail::kEven), __builtin_shuffle(lo, hi, lanes_detail::kOdd)};
}

inline void store2(Complex* p, Complex* q, const CplxV<Lanes2>& v) {
    const Lanes2 lo = __builtin_shuffle(v.re, v.im, lanes_detail::kEven);
    const Lanes2 hi = __builtin_shuffle(v.re, v.im, lanes_detail::kOdd);
    std::memcpy(static_cast<void*>(p), &lo, sizeof lo);
    std::memcpy(static_cast<void*>(q), &hi, sizeof hi);
}

}  // namespace palvek

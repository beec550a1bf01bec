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
using Lanes4 = double __attribute__((vector_size(32)));  // only inside functions built for AVX

template <class V>
struct CplxV {
    V re, im;
};

// (a + b·i)(x + y·i) = (a·x - b·y) + (a·y + b·x)·i
template <class V>
[[gnu::always_inline]] inline CplxV<V> mul(const CplxV<V>& a, const CplxV<V>& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <class V>
[[gnu::always_inline]] inline CplxV<V> add(const CplxV<V>& a, const CplxV<V>& b) {
    return {a.re + b.re, a.im + b.im};
}

// a·conj(u) = (a_re·u_re + a_im·u_im) + (a_im·u_re - a_re·u_im)·i, written out
// rather than conjugating u first.
template <class V>
[[gnu::always_inline]] inline CplxV<V> mul_conj(const CplxV<V>& a, const CplxV<V>& u) {
    return {a.re * u.re + a.im * u.im, a.im * u.re - a.re * u.im};
}

template <class V, std::size_t N>
[[gnu::always_inline]] inline std::array<CplxV<V>, N> broadcast(const std::array<Complex, N>& m) {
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

// Entries *p, *q, *r and *s as four lanes, split into real and imaginary
// parts. Only for functions built for AVX, which inline these.
[[gnu::always_inline]] inline CplxV<Lanes4> load4(const Complex* p, const Complex* q, const Complex* r,
                                                  const Complex* s) {
    return {Lanes4{p->re, q->re, r->re, s->re}, Lanes4{p->im, q->im, r->im, s->im}};
}

[[gnu::always_inline]] inline void store4(Complex* p, Complex* q, Complex* r, Complex* s, const CplxV<Lanes4>& v) {
    *p = Complex{v.re[0], v.im[0]};
    *q = Complex{v.re[1], v.im[1]};
    *r = Complex{v.re[2], v.im[2]};
    *s = Complex{v.re[3], v.im[3]};
}

}  // namespace palvek

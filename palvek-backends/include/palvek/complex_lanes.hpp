#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// Gathering one entry per lane: lane l reads data[index[l] | offset]. Kernels
// list the first index of each group (its operand bits clear) and reach the
// other members by setting bits, so a repeated operand never leaves the group.
template <class V>
constexpr std::size_t kLanes = sizeof(V) / sizeof(double);

template <class V, class Index>
[[gnu::always_inline]] inline CplxV<V> load_lanes(const Complex* data, const Index* index, std::uint64_t offset) {
    if constexpr (std::is_same_v<V, double>) {
        const Complex& a = data[index[0] | offset];
        return {a.re, a.im};
    } else if constexpr (std::is_same_v<V, Lanes2>) {
        Lanes2 lo, hi;
        std::memcpy(&lo, data + (index[0] | offset), sizeof lo);
        std::memcpy(&hi, data + (index[1] | offset), sizeof hi);
        return {__builtin_shufflevector(lo, hi, 0, 2), __builtin_shufflevector(lo, hi, 1, 3)};
    } else {  // Lanes4: only inside functions built for AVX
        const Complex& p = data[index[0] | offset];
        const Complex& q = data[index[1] | offset];
        const Complex& r = data[index[2] | offset];
        const Complex& s = data[index[3] | offset];
        return {Lanes4{p.re, q.re, r.re, s.re}, Lanes4{p.im, q.im, r.im, s.im}};
    }
}

template <class V, class Index>
[[gnu::always_inline]] inline void store_lanes(Complex* data, const Index* index, std::uint64_t offset,
                                               const CplxV<V>& v) {
    if constexpr (std::is_same_v<V, double>) {
        data[index[0] | offset] = Complex{v.re, v.im};
    } else if constexpr (std::is_same_v<V, Lanes2>) {
        const Lanes2 lo = __builtin_shufflevector(v.re, v.im, 0, 2);
        const Lanes2 hi = __builtin_shufflevector(v.re, v.im, 1, 3);
        std::memcpy(static_cast<void*>(data + (index[0] | offset)), &lo, sizeof lo);
        std::memcpy(static_cast<void*>(data + (index[1] | offset)), &hi, sizeof hi);
    } else {
        for (std::size_t l = 0; l < 4; ++l) data[index[l] | offset] = Complex{v.re[l], v.im[l]};
    }
}

// Whether this processor runs the four-lane paths (built with the AVX target).
inline bool has_avx() { return __builtin_cpu_supports("avx"); }

}  // namespace palvek

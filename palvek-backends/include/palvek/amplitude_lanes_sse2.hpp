#pragma once

#include <cstring>

#include "palvek/complex_lanes.hpp"

namespace palvek {

// Amplitudes split into a register of real parts and one of imaginary parts,
// two at a time (SSE2, every x86-64 processor): `load(p, q)` takes kHalf
// consecutive amplitudes from p and kHalf from q (q = p + kHalf for a
// contiguous run). The wider variants follow the same pattern; a kernel only
// ever combines lanes of the same position, so the lane order within a
// register does not matter as long as loads and stores agree.
struct AmplitudeLanesSse2 {
    using V = Lanes2;
    using Narrower = void;
    static constexpr std::size_t kHalf = 1;  // amplitudes in one register
    static constexpr std::size_t kWidth = 2;

    [[gnu::always_inline]] static inline CplxV<V> load(const Complex* p, const Complex* q) {
        V x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, q, sizeof y);
        return {__builtin_shufflevector(x, y, 0, 2), __builtin_shufflevector(x, y, 1, 3)};
    }

    [[gnu::always_inline]] static inline void store(Complex* p, Complex* q, const CplxV<V>& v) {
        const V x = __builtin_shufflevector(v.re, v.im, 0, 2);
        const V y = __builtin_shufflevector(v.re, v.im, 1, 3);
        std::memcpy(static_cast<void*>(p), &x, sizeof x);
        std::memcpy(static_cast<void*>(q), &y, sizeof y);
    }
};

}  // namespace palvek

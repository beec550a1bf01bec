#pragma once

#include <cstring>

#include "palvek/amplitude_lanes_avx2.hpp"

namespace palvek {

using Lanes8 = double __attribute__((vector_size(64)));  // only inside functions built for AVX-512F

// Eight consecutive amplitudes per register pair; used only inside functions
// built with target("avx512f"). AVX-512F carries fused multiply-adds of its
// own, so this variant relies on the build's -ffp-contract=off and on its
// planar layout, which offers the compiler no add-subtract pattern to fuse;
// the module is checked for fused instructions. The in-lane unpacks put the
// amplitudes in the order 0, 4, 1, 5, 2, 6, 3, 7.
struct AmplitudeLanesAvx512 {
    using V = Lanes8;
    using Narrower = AmplitudeLanesAvx2;
    static constexpr std::size_t kHalf = 4;  // amplitudes in one register
    static constexpr std::size_t kWidth = 8;

    [[gnu::always_inline]] static inline CplxV<V> load(const Complex* p, const Complex* q) {
        V x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, q, sizeof y);
        return {__builtin_shufflevector(x, y, 0, 8, 2, 10, 4, 12, 6, 14),
                __builtin_shufflevector(x, y, 1, 9, 3, 11, 5, 13, 7, 15)};
    }

    [[gnu::always_inline]] static inline void store(Complex* p, Complex* q, const CplxV<V>& v) {
        const V x = __builtin_shufflevector(v.re, v.im, 0, 8, 2, 10, 4, 12, 6, 14);
        const V y = __builtin_shufflevector(v.re, v.im, 1, 9, 3, 11, 5, 13, 7, 15);
        std::memcpy(static_cast<void*>(p), &x, sizeof x);
        std::memcpy(static_cast<void*>(q), &y, sizeof y);
    }
};

}  // namespace palvek

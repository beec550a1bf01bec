#pragma once

#include <cstring>

#include "palvek/amplitude_lanes_sse2.hpp"

namespace palvek {

// Four consecutive amplitudes per register pair; used only inside functions
// built with target("avx2"), which leaves FMA out so that no multiply and add
// can be fused. The in-lane unpacks put the amplitudes in the order 0, 2, 1, 3.
struct AmplitudeLanesAvx2 {
    using V = Lanes4;
    using Narrower = AmplitudeLanesSse2;
    static constexpr std::size_t kHalf = 2;  // amplitudes in one register
    static constexpr std::size_t kWidth = 4;

    [[gnu::always_inline]] static inline CplxV<V> load(const Complex* p, const Complex* q) {
        V x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, q, sizeof y);
        return {__builtin_shufflevector(x, y, 0, 4, 2, 6), __builtin_shufflevector(x, y, 1, 5, 3, 7)};
    }

    [[gnu::always_inline]] static inline void store(Complex* p, Complex* q, const CplxV<V>& v) {
        const V x = __builtin_shufflevector(v.re, v.im, 0, 4, 2, 6);
        const V y = __builtin_shufflevector(v.re, v.im, 1, 5, 3, 7);
        std::memcpy(static_cast<void*>(p), &x, sizeof x);
        std::memcpy(static_cast<void*>(q), &y, sizeof y);
    }
};

}  // namespace palvek

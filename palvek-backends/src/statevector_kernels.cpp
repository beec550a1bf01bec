#include <utility>

#include "palvek/amplitude_lanes_avx512.hpp"
#include "palvek/fixed_bits.hpp"
#include "palvek/interleaved_mix.hpp"
#include "palvek/pair_mix.hpp"
#include "palvek/simd_variant.hpp"
#include "palvek/statevector.hpp"

// The wide-register helpers are always inlined into functions built for their
// width, so no call passes a wide register; GCC still warns about the calling
// convention when it instantiates them, at the end of this file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace palvek {
namespace {

// The two mixing kernels, written once over the lane type L and built below
// for each instruction set.

// Blocks of 2^(target+1): the lower half pairs with the upper half. Where a
// half fills one register, two blocks share a step; narrower halves go to
// the narrower lanes.
template <class L>
[[gnu::always_inline]] inline void apply_1q_with(Complex* data, std::uint64_t size, std::uint64_t target,
                                                 const Mat2& matrix) {
    const Mat2 m = matrix;
    const std::uint64_t half = std::uint64_t{1} << target;
    if constexpr (!std::is_same_v<L, AmplitudeLanesSse2>) {
        if (half >= kComplexPerRegister<typename L::V> && !has_nan(m)) {
            const InterleavedMatrix<typename L::V> g = spread<typename L::V>(m);
            for (std::uint64_t block = 0; block < size; block += 2 * half) {
                mix_interleaved(data + block, data + block + half, half, g);
            }
            return;
        }
    }
    if (half >= L::kWidth) {
        for (std::uint64_t block = 0; block < size; block += 2 * half) {
            mix_contiguous<L>(data + block, data + block + half, half, m);
        }
    } else if (half == L::kHalf && size >= 4 * half) {
        for (Complex* p = data; p < data + size; p += 4 * half) mix_split<L>(p, p + 2 * half, p + half, p + 3 * half, m);
    } else if constexpr (!std::is_void_v<typename L::Narrower>) {
        apply_1q_with<typename L::Narrower>(data, size, target, m);
    } else {
        mix_one(data[0], data[1], m);  // one qubit: the only pair
    }
}

// Mixes every pair (i, i + stride) with i in `lows`. Runs of one register's
// width go two at a time; shorter ones to the narrower lanes.
template <class L>
[[gnu::always_inline]] inline void mix_pairs_with(Complex* data, std::uint64_t size, const FixedBits& lows,
                                                  std::uint64_t stride, const Mat2& matrix) {
    const Mat2 m = matrix;
    const FixedBits::Runs runs = lows.runs(size);
    if constexpr (!std::is_same_v<L, AmplitudeLanesSse2>) {
        if (runs.step == 1 && runs.run >= kComplexPerRegister<typename L::V> && !has_nan(m)) {
            const InterleavedMatrix<typename L::V> g = spread<typename L::V>(m);
            for (std::uint64_t r = 0; r < runs.count; r += runs.run) {
                Complex* const low = data + lows.run_start(r);
                mix_interleaved(low, low + stride, runs.run, g);
            }
            return;
        }
    }
    if (runs.step != 1) {
        for (std::uint64_t r = 0; r < runs.count; r += runs.run) {
            Complex* const low = data + lows.run_start(r);
            mix_strided(low, low + stride, runs.run, runs.step, m);
        }
    } else if (runs.run >= L::kWidth || std::is_void_v<typename L::Narrower>) {
        for (std::uint64_t r = 0; r < runs.count; r += runs.run) {
            Complex* const low = data + lows.run_start(r);
            mix_contiguous<L>(low, low + stride, runs.run, m);
        }
    } else if (runs.run == L::kHalf && runs.count >= 2 * runs.run) {
        for (std::uint64_t r = 0; r < runs.count; r += 2 * runs.run) {
            Complex* const low0 = data + lows.run_start(r);
            Complex* const low1 = data + lows.run_start(r + runs.run);
            mix_split<L>(low0, low1, low0 + stride, low1 + stride, m);
        }
    } else if constexpr (!std::is_void_v<typename L::Narrower>) {
        mix_pairs_with<typename L::Narrower>(data, size, lows, stride, m);
    }
}

// Mixes (low[k], high[k]) for every k below length.
template <class L>
[[gnu::always_inline]] inline void mix_ranges_with(Complex* low, Complex* high, std::uint64_t length,
                                                   const Mat2& matrix) {
    const Mat2 m = matrix;
    if constexpr (!std::is_same_v<L, AmplitudeLanesSse2>) {
        if (length % kComplexPerRegister<typename L::V> == 0 && !has_nan(m)) {
            return mix_interleaved(low, high, length, spread<typename L::V>(m));
        }
    }
    mix_contiguous<L>(low, high, length, m);
}

void apply_1q_sse2(Complex* data, std::uint64_t size, std::uint64_t target, const Mat2& m) {
    apply_1q_with<AmplitudeLanesSse2>(data, size, target, m);
}

void mix_pairs_sse2(Complex* data, std::uint64_t size, const FixedBits& lows, std::uint64_t stride, const Mat2& m) {
    mix_pairs_with<AmplitudeLanesSse2>(data, size, lows, stride, m);
}

void mix_ranges_sse2(Complex* low, Complex* high, std::uint64_t length, const Mat2& m) {
    mix_ranges_with<AmplitudeLanesSse2>(low, high, length, m);
}

// "avx2" alone: the target must not enable FMA, which GCC would use to fuse
// the products and sums even under -ffp-contract=off.
[[gnu::target("avx2")]] void apply_1q_avx2(Complex* data, std::uint64_t size, std::uint64_t target,
                                           const Mat2& m) {
    apply_1q_with<AmplitudeLanesAvx2>(data, size, target, m);
}

[[gnu::target("avx2")]] void mix_pairs_avx2(Complex* data, std::uint64_t size, const FixedBits& lows,
                                            std::uint64_t stride, const Mat2& m) {
    mix_pairs_with<AmplitudeLanesAvx2>(data, size, lows, stride, m);
}

[[gnu::target("avx2")]] void mix_ranges_avx2(Complex* low, Complex* high, std::uint64_t length, const Mat2& m) {
    mix_ranges_with<AmplitudeLanesAvx2>(low, high, length, m);
}

[[gnu::target("avx512f")]] void apply_1q_avx512(Complex* data, std::uint64_t size, std::uint64_t target,
                                                const Mat2& m) {
    apply_1q_with<AmplitudeLanesAvx512>(data, size, target, m);
}

[[gnu::target("avx512f")]] void mix_pairs_avx512(Complex* data, std::uint64_t size, const FixedBits& lows,
                                                 std::uint64_t stride, const Mat2& m) {
    mix_pairs_with<AmplitudeLanesAvx512>(data, size, lows, stride, m);
}

[[gnu::target("avx512f")]] void mix_ranges_avx512(Complex* low, Complex* high, std::uint64_t length,
                                                  const Mat2& m) {
    mix_ranges_with<AmplitudeLanesAvx512>(low, high, length, m);
}

// Mixes every pair (i, i + stride) with i in `lows`, i below size, on the
// active variant.
void mix_pairs(Complex* data, std::uint64_t size, const FixedBits& lows, std::uint64_t stride, const Mat2& m) {
    switch (active_simd_variant()) {
        case SimdVariant::Avx512: return mix_pairs_avx512(data, size, lows, stride, m);
        case SimdVariant::Avx2: return mix_pairs_avx2(data, size, lows, stride, m);
        case SimdVariant::Sse2: break;
    }
    mix_pairs_sse2(data, size, lows, stride, m);
}

// Exchanges amplitude i with amplitude i XOR flip for every i in `from`.
void exchange(std::span<Complex> state, const FixedBits& from, std::uint64_t flip) {
    Complex* const data = state.data();
    from.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length, std::uint64_t step) {
        for (std::uint64_t k = 0; k < length; ++k) {
            const std::uint64_t i = first + k * step;
            std::swap(data[i], data[i ^ flip]);
        }
    });
}

std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

}  // namespace

void apply_1q(std::span<Complex> state, std::uint64_t target, const Mat2& m) {
    switch (active_simd_variant()) {
        case SimdVariant::Avx512: return apply_1q_avx512(state.data(), state.size(), target, m);
        case SimdVariant::Avx2: return apply_1q_avx2(state.data(), state.size(), target, m);
        case SimdVariant::Sse2: break;
    }
    apply_1q_sse2(state.data(), state.size(), target, m);
}

void apply_controlled(std::span<Complex> state, std::uint64_t control, std::uint64_t target, const Mat2& m) {
    mix_pairs(state.data(), state.size(), FixedBits{}.fix(control, true).fix(target, false), bit(target), m);
}

void mix_ranges(Complex* low, Complex* high, std::uint64_t length, const Mat2& m) {
    switch (active_simd_variant()) {
        case SimdVariant::Avx512: return mix_ranges_avx512(low, high, length, m);
        case SimdVariant::Avx2: return mix_ranges_avx2(low, high, length, m);
        case SimdVariant::Sse2: break;
    }
    mix_ranges_sse2(low, high, length, m);
}

void mix_ranges_where(Complex* low, Complex* high, std::uint64_t length, std::uint64_t control, const Mat2& m) {
    mix_pairs(low, length, FixedBits{}.fix(control, true), static_cast<std::uint64_t>(high - low), m);
}

// Each exchange pairs an index of the set with the index whose differing bits
// are flipped; the set fixes those bits so that no pair is visited twice.

void swap_qubits(std::span<Complex> state, std::uint64_t a, std::uint64_t b) {
    exchange(state, FixedBits{}.fix(a, false).fix(b, true), bit(a) | bit(b));
}

void toffoli(std::span<Complex> state, std::uint64_t control0, std::uint64_t control1, std::uint64_t target) {
    exchange(state, FixedBits{}.fix(control0, true).fix(control1, true).fix(target, false), bit(target));
}

void controlled_swap(std::span<Complex> state, std::uint64_t control, std::uint64_t a, std::uint64_t b) {
    exchange(state, FixedBits{}.fix(control, true).fix(a, false).fix(b, true), bit(a) | bit(b));
}

}  // namespace palvek

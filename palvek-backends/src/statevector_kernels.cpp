#include <cstring>
#include <utility>

#include "palvek/fixed_bits.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

// Two doubles in one vector register. The kernels compute two pairs at once,
// lane by lane, with exactly the scalar operations of `complex_mul` and
// `complex_add`: lane-wise products and sums round as the scalar ones do, and
// the build never contracts them into fused multiply-adds.
using Lanes = double __attribute__((vector_size(16)));

// The real parts and the imaginary parts of two amplitudes.
struct TwoAmplitudes {
    Lanes re, im;
};

TwoAmplitudes load_two(const Complex* first, const Complex* second) {
    Lanes x, y;
    std::memcpy(&x, first, sizeof x);
    std::memcpy(&y, second, sizeof y);
    return {__builtin_shufflevector(x, y, 0, 2), __builtin_shufflevector(x, y, 1, 3)};
}

void store_two(Complex* first, Complex* second, const TwoAmplitudes& v) {
    const Lanes x = __builtin_shufflevector(v.re, v.im, 0, 2);
    const Lanes y = __builtin_shufflevector(v.re, v.im, 1, 3);
    std::memcpy(static_cast<void*>(first), &x, sizeof x);
    std::memcpy(static_cast<void*>(second), &y, sizeof y);
}

// m·a + n·b, each complex product as (re·re - im·im) + (re·im + im·re)·i.
TwoAmplitudes row(const Complex& m, const TwoAmplitudes& a, const Complex& n, const TwoAmplitudes& b) {
    return {(m.re * a.re - m.im * a.im) + (n.re * b.re - n.im * b.im),
            (m.re * a.im + m.im * a.re) + (n.re * b.im + n.im * b.re)};
}

void mix_one(Complex& low, Complex& high, const Mat2& g) {
    const Complex a0 = low;
    const Complex a1 = high;
    low = complex_add(complex_mul(g.m00, a0), complex_mul(g.m01, a1));
    high = complex_add(complex_mul(g.m10, a0), complex_mul(g.m11, a1));
}

// Mixes the pairs (low[k·step], high[k·step]) for k below length, two at a
// time. The stride is a template argument so that the common contiguous case
// compiles to a unit-stride loop. Callers pass a local copy of the matrix: the
// compiler then knows that the state's stores cannot change it and keeps it in
// registers across runs.
template <std::uint64_t Step>
[[gnu::always_inline]] inline void mix_run(Complex* low, Complex* high, std::uint64_t length, std::uint64_t step,
                                           const Mat2& g) {
    const std::uint64_t s = Step == 0 ? step : Step;
    std::uint64_t k = 0;
    for (; k + 1 < length; k += 2) {
        const TwoAmplitudes a0 = load_two(low + k * s, low + (k + 1) * s);
        const TwoAmplitudes a1 = load_two(high + k * s, high + (k + 1) * s);
        store_two(low + k * s, low + (k + 1) * s, row(g.m00, a0, g.m01, a1));
        store_two(high + k * s, high + (k + 1) * s, row(g.m10, a0, g.m11, a1));
    }
    if (k < length) mix_one(low[k * s], high[k * s], g);
}

// Mixes every pair (i, i + 2^target) with i in `lows`.
void mix_pairs(std::span<Complex> state, const FixedBits& lows, std::uint64_t target, const Mat2& matrix) {
    const Mat2 m = matrix;
    Complex* const data = state.data();
    const std::uint64_t stride = std::uint64_t{1} << target;
    lows.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length, std::uint64_t step) {
        if (step == 1) {
            mix_run<1>(data + first, data + first + stride, length, step, m);
        } else {
            mix_run<0>(data + first, data + first + stride, length, step, m);
        }
    });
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

void apply_1q(std::span<Complex> state, std::uint64_t target, const Mat2& matrix) {
    const Mat2 m = matrix;
    Complex* const data = state.data();
    const std::uint64_t half = std::uint64_t{1} << target;
    if (half == 1) return mix_run<2>(data, data + 1, state.size() / 2, 2, m);
    // Blocks of 2^(target+1): the lower half pairs with the upper half.
    for (std::uint64_t block = 0; block < state.size(); block += 2 * half) {
        mix_run<1>(data + block, data + block + half, half, 1, m);
    }
}

void apply_controlled(std::span<Complex> state, std::uint64_t control, std::uint64_t target, const Mat2& m) {
    mix_pairs(state, FixedBits{}.fix(control, true).fix(target, false), target, m);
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

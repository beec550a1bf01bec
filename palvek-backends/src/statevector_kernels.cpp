#include <utility>

#include "palvek/fixed_bits.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

// Mixes the pairs (first + k, first + k + stride) for k below length. The
// pairs are disjoint and the loop is contiguous, so the compiler can
// vectorise it; it has no reduction, so doing so changes no rounding.
void mix_run(Complex* __restrict__ low, Complex* __restrict__ high, std::uint64_t length, const Mat2& m) {
    const Mat2 g = m;  // a local copy cannot alias the state
    for (std::uint64_t k = 0; k < length; ++k) {
        const Complex a0 = low[k];
        const Complex a1 = high[k];
        low[k] = complex_add(complex_mul(g.m00, a0), complex_mul(g.m01, a1));
        high[k] = complex_add(complex_mul(g.m10, a0), complex_mul(g.m11, a1));
    }
}

// Mixes every pair (i, i + 2^target) with i in `lows`.
void mix_pairs(std::span<Complex> state, const FixedBits& lows, std::uint64_t target, const Mat2& m) {
    Complex* const data = state.data();
    const std::uint64_t stride = std::uint64_t{1} << target;
    lows.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length) {
        mix_run(data + first, data + first + stride, length, m);
    });
}

// Exchanges amplitude i with amplitude i XOR flip for every i in `from`.
void exchange(std::span<Complex> state, const FixedBits& from, std::uint64_t flip) {
    Complex* const data = state.data();
    from.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length) {
        for (std::uint64_t k = 0; k < length; ++k) std::swap(data[first + k], data[(first + k) ^ flip]);
    });
}

std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

}  // namespace

void apply_1q(std::span<Complex> state, std::uint64_t target, const Mat2& m) {
    mix_pairs(state, FixedBits{}.fix(target, false), target, m);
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

#include "palvek/noise.hpp"

#include <cmath>

#include "palvek/fixed_bits.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

constexpr Mat2 kPauliX{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}};
constexpr Mat2 kPauliY{{0.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}, {0.0, 0.0}};
constexpr Mat2 kPauliZ{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {-1.0, 0.0}};

double magnitude_squared(const Complex& a) { return a.re * a.re + a.im * a.im; }

// Calls f(amplitude) for every amplitude whose bit `qubit` is `one`, in index order.
template <class F>
void for_each_with_bit(std::span<Complex> state, std::uint64_t qubit, bool one, F&& f) {
    Complex* const data = state.data();
    FixedBits{}.fix(qubit, one).for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length,
                                                                std::uint64_t step) {
        for (std::uint64_t k = 0; k < length; ++k) f(data[first + k * step]);
    });
}

void depolarize(double p, std::span<Complex> state, std::uint64_t qubit, Xoshiro256pp& rng) {
    const double u = rng.uniform();
    // Even X and Z go through the one-qubit kernel's complex arithmetic.
    if (u < p / 3.0) {
        apply_1q(state, qubit, kPauliX);
    } else if (u < (p + p) / 3.0) {
        apply_1q(state, qubit, kPauliY);
    } else if (u < p) {
        apply_1q(state, qubit, kPauliZ);
    }
}

void renormalise(std::span<Complex> state) {
    double total = 0.0;
    for (const Complex& a : state) total = total + magnitude_squared(a);
    const double norm = std::sqrt(total);
    // A NaN norm fails the test too and leaves the state as it is.
    if (!(norm > 1e-14)) return;
    for (Complex& a : state) a = {a.re / norm, a.im / norm};
}

void damp(double gamma, std::span<Complex> state, std::uint64_t qubit, Xoshiro256pp& rng) {
    double p1 = 0.0;
    for_each_with_bit(state, qubit, true, [&](const Complex& a) { p1 = p1 + magnitude_squared(a); });
    const double u = rng.uniform();
    if (u < p1 * gamma) {
        // The jump moves the excited half down; the old ground amplitudes are dropped.
        const double factor = std::sqrt(gamma);
        const std::uint64_t offset = std::uint64_t{1} << qubit;
        for_each_with_bit(state, qubit, false, [&](Complex& a) {
            Complex& excited = (&a)[offset];
            a = {excited.re * factor, excited.im * factor};
            excited = {0.0, 0.0};
        });
    } else {
        const double factor = std::sqrt(1.0 - gamma);
        for_each_with_bit(state, qubit, true, [&](Complex& a) { a = {a.re * factor, a.im * factor}; });
    }
    renormalise(state);
}

}  // namespace

void NoiseChannel::apply(std::span<Complex> state, std::uint64_t qubit, Xoshiro256pp& rng) const {
    if (kind == Kind::Depolarizing) {
        depolarize(probability, state, qubit, rng);
    } else {
        damp(probability, state, qubit, rng);
    }
}

}  // namespace palvek

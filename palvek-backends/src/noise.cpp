#include "palvek/noise.hpp"

#include <cmath>
#include <optional>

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

std::optional<Mat2> draw_pauli(double p, Xoshiro256pp& rng) {
    const double u = rng.uniform();
    if (u < p / 3.0) return kPauliX;
    if (u < (p + p) / 3.0) return kPauliY;
    if (u < p) return kPauliZ;
    return std::nullopt;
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
        // Even X and Z go through the one-qubit kernel's complex arithmetic.
        if (const std::optional<Mat2> pauli = draw_pauli(probability, rng)) apply_1q(state, qubit, *pauli);
    } else {
        damp(probability, state, qubit, rng);
    }
}

void NoiseChannel::push(BlockedRunner& runner, std::span<Complex> state, std::uint64_t qubit,
                        Xoshiro256pp& rng) const {
    if (kind == Kind::Depolarizing) {
        // The draw does not depend on the state, so the Pauli joins the queue.
        if (const std::optional<Mat2> pauli = draw_pauli(probability, rng)) {
            runner.push({KernelOp::Kernel::OneQubit, {qubit, 0, 0}, *pauli});
        }
    } else {
        // Damping reads the state before its draw: everything queued comes first.
        runner.flush();
        damp(probability, state, qubit, rng);
    }
}

}  // namespace palvek

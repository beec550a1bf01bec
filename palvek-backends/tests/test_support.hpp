/*
 * Dense reference arithmetic for tests. It gives reproducible random amplitudes and full matrices
 * of controlled one-qubit gates, with a product and an adjoint, so kernel results can be compared
 * with explicit linear algebra.
 */
#pragma once

#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/statevector.hpp"

namespace palvek::testing {

using Dense = std::vector<std::vector<std::complex<double>>>;

inline std::vector<Complex> random_values(std::size_t count, std::uint32_t seed) {
    // The generator is seeded afresh on each call, so equal seeds give equal values on every run.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<Complex> values(count);
    for (Complex& v : values) v = Complex{dist(gen), dist(gen)};
    return values;
}

inline std::complex<double> to_std(Complex c) { return {c.re, c.im}; }

// The full dim × dim matrix of a 2×2 gate on `target`, applied where every
// bit in `controls` is 1.
inline Dense embed_controlled(std::uint64_t dim, std::uint64_t controls, std::uint64_t target, const Mat2& u) {
    Dense g(dim, std::vector<std::complex<double>>(dim));
    const std::uint64_t t = std::uint64_t{1} << target;
    for (std::uint64_t col = 0; col < dim; ++col) {
        // controls is a bit mask of qubits; a column in which any masked bit is 0 maps to itself.
        if ((col & controls) != controls) {
            g[col][col] = 1.0;
            continue;
        }
        // Otherwise the column's target bit picks a column of u: with dim 4, controls 0b10, target
        // 0 and col 3, b = 1, so rows 2 and 3 get m01 and m11.
        const std::uint64_t b = (col & t) ? 1 : 0;
        g[col & ~t][col] = to_std(b ? u.m01 : u.m00);
        g[col | t][col] = to_std(b ? u.m11 : u.m10);
    }
    return g;
}

inline Dense multiply(const Dense& a, const Dense& b) {
    const std::size_t n = a.size();
    Dense out(n, std::vector<std::complex<double>>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < n; ++j) out[i][j] += a[i][k] * b[k][j];
    return out;
}

inline Dense adjoint(const Dense& a) {
    const std::size_t n = a.size();
    Dense out(n, std::vector<std::complex<double>>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) out[i][j] = std::conj(a[j][i]);
    return out;
}

}  // namespace palvek::testing

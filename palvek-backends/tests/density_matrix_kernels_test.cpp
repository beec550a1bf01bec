#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "palvek/density_matrix_kernels.hpp"
#include "palvek/statevector.hpp"
#include "test_support.hpp"

namespace palvek {
namespace {

using testing::Dense;

constexpr double h = 0.7071067811865476;
const Mat2 kH{Complex{h, 0.0}, Complex{h, 0.0}, Complex{h, 0.0}, Complex{-h, 0.0}};
const Mat2 kX{Complex{0.0, 0.0}, Complex{1.0, 0.0}, Complex{1.0, 0.0}, Complex{0.0, 0.0}};
// A matrix with no zero entry, so that every product of a block counts.
const Mat2 kDenseU{Complex{0.3, -0.4}, Complex{-0.2, 0.8}, Complex{0.6, 0.1}, Complex{0.25, -0.7}};

constexpr std::uint64_t kQubits = 3;

DensityMatrix random_rho(std::uint32_t seed) {
    DensityMatrix rho = DensityMatrix::ground_state(kQubits);
    rho.entries = testing::random_values(rho.entries.size(), seed);
    return rho;
}

Dense to_dense(const DensityMatrix& rho) {
    Dense d(rho.dim, std::vector<std::complex<double>>(rho.dim));
    for (std::uint64_t r = 0; r < rho.dim; ++r)
        for (std::uint64_t c = 0; c < rho.dim; ++c) d[r][c] = testing::to_std(rho.at(r, c));
    return d;
}

void expect_near(const DensityMatrix& rho, const Dense& expected) {
    for (std::uint64_t r = 0; r < rho.dim; ++r)
        for (std::uint64_t c = 0; c < rho.dim; ++c)
            EXPECT_LT(std::abs(testing::to_std(rho.at(r, c)) - expected[r][c]), 1e-12) << "entry " << r << ", " << c;
}

TEST(DensityMatrixTest, HadamardGivesTheStatedDiagonalAndAmplitudes) {
    DensityMatrix rho = DensityMatrix::ground_state(1);
    dm_apply_1q(rho, 0, kH);
    const std::vector<double> p = dm_probabilities(rho);
    EXPECT_EQ(p, (std::vector<double>{0.5000000000000001, 0.5000000000000001}));
    const std::vector<Complex> amplitudes = sqrt_statevector(p);
    EXPECT_EQ(amplitudes, (std::vector<Complex>{{h, 0.0}, {h, 0.0}}));
}

TEST(DensityMatrixTest, BellStateIsUnchangedByHadamardOnBothQubits) {
    // Depends on the controlled-X blocks whose control bit is 1 on one side only.
    DensityMatrix rho = DensityMatrix::ground_state(2);
    dm_apply_1q(rho, 0, kH);
    dm_apply_controlled(rho, 0, 1, kX);
    dm_apply_1q(rho, 0, kH);
    dm_apply_1q(rho, 1, kH);
    const std::vector<Complex> amplitudes = sqrt_statevector(dm_probabilities(rho));
    const double half = std::sqrt(0.5);
    for (std::uint64_t i : {0, 3}) EXPECT_NEAR(amplitudes[i].re, half, 1e-15);
    for (std::uint64_t i : {1, 2}) EXPECT_EQ(amplitudes[i].re, 0.0);
}

TEST(DensityMatrixTest, ProbabilitiesReadNegativeZeroAndNanAsPositiveZero) {
    DensityMatrix rho = DensityMatrix::ground_state(2);
    rho.at(0, 0) = Complex{-0.25, 0.0};
    rho.at(1, 1) = Complex{-0.0, 0.0};
    rho.at(2, 2) = Complex{std::numeric_limits<double>::quiet_NaN(), 0.0};
    rho.at(3, 3) = Complex{0.5, 7.0};
    const std::vector<double> p = dm_probabilities(rho);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>(p[i]), 0u) << i;
    EXPECT_EQ(p[3], 0.5);
    EXPECT_EQ(sqrt_statevector(p)[3], (Complex{1.0, 0.0}));
}

TEST(DensityMatrixTest, SquareRootsAreOfNormalisedProbabilities) {
    const std::vector<Complex> amplitudes = sqrt_statevector({0.5, 1.5, 0.0, 2.0});
    EXPECT_EQ(amplitudes, (std::vector<Complex>{{std::sqrt(0.125), 0.0}, {std::sqrt(0.375), 0.0}, {0.0, 0.0},
                                                 {std::sqrt(0.5), 0.0}}));
}

// Single-qubit and controlled gates against U ρ U† formed with full matrices.
struct GateCase {
    std::string name;
    std::uint64_t control;  // kNone for a single-qubit gate
    std::uint64_t target;
};
constexpr std::uint64_t kNone = 99;

class DensityMatrixGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(DensityMatrixGateTest, MatchesConjugationByTheFullMatrix) {
    const GateCase& g = GetParam();
    DensityMatrix rho = random_rho(7);
    const Dense before = to_dense(rho);
    const std::uint64_t controls = g.control == kNone ? 0 : std::uint64_t{1} << g.control;
    if (g.control == kNone) {
        dm_apply_1q(rho, g.target, kDenseU);
    } else {
        dm_apply_controlled(rho, g.control, g.target, kDenseU);
    }
    const Dense full = testing::embed_controlled(rho.dim, controls, g.target, kDenseU);
    expect_near(rho, testing::multiply(testing::multiply(full, before), testing::adjoint(full)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DensityMatrixGateTest,
                         ::testing::Values(GateCase{"single_q0", kNone, 0}, GateCase{"single_q1", kNone, 1},
                                           GateCase{"single_q2", kNone, 2}, GateCase{"c0_t1", 0, 1},
                                           GateCase{"c1_t0", 1, 0}, GateCase{"c0_t2", 0, 2},
                                           GateCase{"c2_t0", 2, 0}, GateCase{"c2_t1", 2, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(DensityMatrixTest, ControlEqualToTargetChangesNothing) {
    DensityMatrix rho = random_rho(3);
    const std::vector<Complex> before = rho.entries;
    dm_apply_controlled(rho, 1, 1, kDenseU);
    EXPECT_EQ(rho.entries, before);
}

// Permutation gates against ρ(π(r), π(c)), where π is read off the native
// backend's exchange applied to a state holding each index as its amplitude.
struct PermutationCase {
    std::string name;
    std::function<void(DensityMatrix&)> apply;
    std::function<void(std::span<Complex>)> native;
};

PermutationCase ccx(std::uint64_t c0, std::uint64_t c1, std::uint64_t t) {
    return {"ccx_" + std::to_string(c0) + std::to_string(c1) + std::to_string(t),
            [=](DensityMatrix& rho) { dm_apply_ccx(rho, c0, c1, t); },
            [=](std::span<Complex> state) { toffoli(state, c0, c1, t); }};
}

PermutationCase cswap(std::uint64_t c, std::uint64_t x, std::uint64_t y) {
    return {"cswap_" + std::to_string(c) + std::to_string(x) + std::to_string(y),
            [=](DensityMatrix& rho) { dm_apply_cswap(rho, c, x, y); },
            [=](std::span<Complex> state) { controlled_swap(state, c, x, y); }};
}

PermutationCase swap(std::uint64_t x, std::uint64_t y) {
    return {"swap_" + std::to_string(x) + std::to_string(y), [=](DensityMatrix& rho) { dm_apply_swap(rho, x, y); },
            [=](std::span<Complex> state) { swap_qubits(state, x, y); }};
}

class DensityMatrixPermutationTest : public ::testing::TestWithParam<PermutationCase> {};

TEST_P(DensityMatrixPermutationTest, ConjugatesByTheNativeExchange) {
    const PermutationCase& p = GetParam();
    std::vector<Complex> pi(std::size_t{1} << kQubits);
    for (std::size_t i = 0; i < pi.size(); ++i) pi[i] = Complex{static_cast<double>(i), 0.0};
    p.native(pi);
    DensityMatrix rho = random_rho(11);
    const DensityMatrix before = rho;
    p.apply(rho);
    for (std::uint64_t r = 0; r < rho.dim; ++r) {
        for (std::uint64_t c = 0; c < rho.dim; ++c) {
            const auto from_r = static_cast<std::uint64_t>(pi[r].re);
            const auto from_c = static_cast<std::uint64_t>(pi[c].re);
            EXPECT_EQ(rho.at(r, c), before.at(from_r, from_c)) << "entry " << r << ", " << c;
        }
    }
}

// Repeated qubits included: equal controls act as CX; a CCX target that is also
// a control and a CSWAP control that is also its first exchanged qubit change
// nothing; a CSWAP control that is also its second exchanged qubit swaps.
INSTANTIATE_TEST_SUITE_P(Cases, DensityMatrixPermutationTest,
                         ::testing::Values(ccx(0, 1, 2), ccx(2, 0, 1), ccx(1, 2, 0), ccx(1, 1, 0), ccx(0, 2, 0),
                                           ccx(2, 2, 2), cswap(0, 1, 2), cswap(2, 0, 1), cswap(1, 2, 0),
                                           cswap(0, 1, 1), cswap(1, 1, 2), cswap(2, 0, 2), swap(0, 1),
                                           swap(2, 0), swap(1, 1)),
                         [](const auto& info) { return info.param.name; });

TEST(DensityMatrixTest, RepeatedQubitPermutationKeepsTheTrace) {
    // Read literally, "flip the target where both controls are 1" with the
    // target among the controls would map two indices onto one and could empty
    // the diagonal; the exchange keeps every entry.
    DensityMatrix rho = DensityMatrix::ground_state(2);
    rho.at(0, 0) = Complex{0.0, 0.0};
    rho.at(3, 3) = Complex{1.0, 0.0};
    dm_apply_ccx(rho, 1, 0, 1);
    EXPECT_EQ(dm_probabilities(rho), (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
}

}  // namespace
}  // namespace palvek

/*
 * Tests the density-matrix kernels against references built in the test itself. Single-qubit and
 * controlled gates are checked against U ρ U† formed with full embedded matrices. CCX, CSWAP and
 * SWAP are checked against index permutations read off the statevector exchange routines.
 * Band-grouped walks are checked against the same gates applied one at a time. random_rho keeps
 * the ground-state shape but overwrites every entry with seeded values, so the inputs need not be
 * physical states. Grouped runs repeat under every supported SIMD variant and compare raw bytes,
 * so even signed zeros must agree.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "palvek/density_matrix_kernels.hpp"
#include "palvek/simd_variant.hpp"
#include "palvek/statevector.hpp"
#include "test_support.hpp"

namespace palvek {
namespace {

using testing::Dense;

// Rounds slightly above 1/√2, so h·h comes out one ulp above 0.5.
constexpr double h = 0.7071067811865476;
const Mat2 kH{Complex{h, 0.0}, Complex{h, 0.0}, Complex{h, 0.0}, Complex{-h, 0.0}};
const Mat2 kX{Complex{0.0, 0.0}, Complex{1.0, 0.0}, Complex{1.0, 0.0}, Complex{0.0, 0.0}};
// A matrix with no zero entry, so that every product of a block counts.
const Mat2 kDenseU{Complex{0.3, -0.4}, Complex{-0.2, 0.8}, Complex{0.6, 0.1}, Complex{0.25, -0.7}};

constexpr std::uint64_t kQubits = 3;

// The seed fixes the values, so every case built from the same seed starts from the same matrix.
DensityMatrix random_rho(std::uint32_t seed) {
    DensityMatrix rho = DensityMatrix::ground_state(kQubits);
    rho.entries = testing::random_values(rho.entries.size(), seed);
    return rho;
}

// Copies into std::complex rows so that testing::multiply and testing::adjoint can form the
// reference product.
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
    // Each diagonal entry of H|0⟩⟨0|H is h·h, which is 0.5000000000000001 and not 0.5.
    EXPECT_EQ(p, (std::vector<double>{0.5000000000000001, 0.5000000000000001}));
    // The two probabilities sum to 1.0000000000000002, and normalising brings each back to exactly
    // 0.5, whose square root is exactly h.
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
    // H⊗H maps the Bell state back to itself, so the weight is 0.5 on indices 0 and 3.
    for (std::uint64_t i : {0, 3}) EXPECT_NEAR(amplitudes[i].re, half, 1e-15);
    // The off-pattern diagonal must cancel to an exact zero, not merely a small value.
    for (std::uint64_t i : {1, 2}) EXPECT_EQ(amplitudes[i].re, 0.0);
}

// Only the real part of the diagonal is read. Here -0.25, -0.0 and NaN all become +0.0 bit for
// bit, and the imaginary 7.0 at index 3 is ignored.
TEST(DensityMatrixTest, ProbabilitiesReadNegativeZeroAndNanAsPositiveZero) {
    DensityMatrix rho = DensityMatrix::ground_state(2);
    rho.at(0, 0) = Complex{-0.25, 0.0};
    rho.at(1, 1) = Complex{-0.0, 0.0};
    rho.at(2, 2) = Complex{std::numeric_limits<double>::quiet_NaN(), 0.0};
    rho.at(3, 3) = Complex{0.5, 7.0};
    const std::vector<double> p = dm_probabilities(rho);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>(p[i]), 0u) << i;
    EXPECT_EQ(p[3], 0.5);
    // After the zeros, the normalised probabilities are {0, 0, 0, 1}, so the last amplitude is
    // exactly 1.
    EXPECT_EQ(sqrt_statevector(p)[3], (Complex{1.0, 0.0}));
}

// The sum 4 gives the normalised values 0.125, 0.375, 0 and 0.5 before the square roots are taken.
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
// Lies outside every qubit index of the three-qubit register, so it marks "no control".
constexpr std::uint64_t kNone = 99;

class DensityMatrixGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(DensityMatrixGateTest, MatchesConjugationByTheFullMatrix) {
    const GateCase& g = GetParam();
    DensityMatrix rho = random_rho(7);
    const Dense before = to_dense(rho);
    // An empty control mask makes embed_controlled apply U to the target unconditionally, which
    // matches dm_apply_1q.
    const std::uint64_t controls = g.control == kNone ? 0 : std::uint64_t{1} << g.control;
    if (g.control == kNone) {
        dm_apply_1q(rho, g.target, kDenseU);
    } else {
        dm_apply_controlled(rho, g.control, g.target, kDenseU);
    }
    const Dense full = testing::embed_controlled(rho.dim, controls, g.target, kDenseU);
    // The reference is full · ρ · full†, compared entry by entry within 1e-12.
    expect_near(rho, testing::multiply(testing::multiply(full, before), testing::adjoint(full)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DensityMatrixGateTest,
                         ::testing::Values(GateCase{"single_q0", kNone, 0}, GateCase{"single_q1", kNone, 1},
                                           GateCase{"single_q2", kNone, 2}, GateCase{"c0_t1", 0, 1},
                                           GateCase{"c1_t0", 1, 0}, GateCase{"c0_t2", 0, 2},
                                           GateCase{"c2_t0", 2, 0}, GateCase{"c2_t1", 2, 1}),
                         [](const auto& info) { return info.param.name; });

// With the control on the target itself, the entries must stay bit-identical.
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
    // apply runs the density-matrix kernel, and native runs the statevector routine whose exchange
    // defines the expected permutation.
    std::function<void(DensityMatrix&)> apply;
    std::function<void(std::span<Complex>)> native;
};

// The name joins the qubit digits, for example ccx_012, so each instance has a readable gtest
// name.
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
    // Each amplitude holds its own index, so after the exchange pi[r].re names the source index
    // that landed at r.
    for (std::size_t i = 0; i < pi.size(); ++i) pi[i] = Complex{static_cast<double>(i), 0.0};
    p.native(pi);
    DensityMatrix rho = random_rho(11);
    const DensityMatrix before = rho;
    p.apply(rho);
    for (std::uint64_t r = 0; r < rho.dim; ++r) {
        for (std::uint64_t c = 0; c < rho.dim; ++c) {
            const auto from_r = static_cast<std::uint64_t>(pi[r].re);
            const auto from_c = static_cast<std::uint64_t>(pi[c].re);
            // Conjugating by a permutation only moves entries, so the test demands exact equality
            // with ρ(π(r), π(c)).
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

// A group walked band by band against the same gates applied one at a time,
// compared byte for byte on every SIMD variant: groups that mix high and low
// qubits, repeat qubits, hold every kind (and gates that change nothing), and
// run past the longest walk.
struct BandGroupCase {
    std::string name;
    std::uint64_t num_qubits;
    std::vector<DmBandGate> gates;
};

// For a one-qubit gate both operand fields carry q.
DmBandGate one(std::uint64_t q, const Mat2& u = kDenseU) { return {DmBandGate::Kind::OneQubit, q, q, u}; }
DmBandGate controlled(std::uint64_t c, std::uint64_t t) { return {DmBandGate::Kind::Controlled, c, t, kDenseU}; }
DmBandGate swap_gate(std::uint64_t a, std::uint64_t b) { return {DmBandGate::Kind::Swap, a, b, kX}; }

// Holds kMaxBandGates + 9 gates, so a single walk cannot take them all. By k % 3 the gates cycle
// through one(0), controlled(2, k % 2) and swap_gate(0, 2): k = 1 gives controlled(2, 1) and k = 4
// gives controlled(2, 0).
std::vector<DmBandGate> long_group() {
    std::vector<DmBandGate> gates;
    for (std::uint64_t k = 0; k < kMaxBandGates + 9; ++k) {
        gates.push_back(k % 3 == 0 ? one(k % 3) : k % 3 == 1 ? controlled(2, k % 2) : swap_gate(0, 2));
    }
    return gates;
}

// Maps each band gate kind to its standalone kernel, which serves as the reference for
// dm_apply_band_group.
void apply_one_at_a_time(DensityMatrix& rho, const DmBandGate& g) {
    switch (g.kind) {
    case DmBandGate::Kind::OneQubit: dm_apply_1q(rho, g.q0, g.u); return;
    case DmBandGate::Kind::Controlled: dm_apply_controlled(rho, g.q0, g.q1, g.u); return;
    case DmBandGate::Kind::Swap: dm_apply_swap(rho, g.q0, g.q1); return;
    }
}

class DensityMatrixBandGroupTest : public ::testing::TestWithParam<BandGroupCase> {};

TEST_P(DensityMatrixBandGroupTest, EqualsTheGatesOneAtATime) {
    const BandGroupCase& c = GetParam();
    for (SimdVariant variant : supported_simd_variants()) {
        // Pins the dispatch to one variant so that each supported variant is exercised in turn.
        force_simd_variant(variant);
        DensityMatrix grouped = DensityMatrix::ground_state(c.num_qubits);
        grouped.entries = testing::random_values(grouped.entries.size(), 5);
        // Copies the same random start so both paths begin from identical bytes.
        DensityMatrix single = grouped;
        dm_apply_band_group(grouped, c.gates);
        for (const DmBandGate& g : c.gates) apply_one_at_a_time(single, g);
        // memcmp is used instead of ==, so signed zeros and NaN payloads must match as well.
        EXPECT_EQ(0, std::memcmp(grouped.entries.data(), single.entries.data(), grouped.entries.size() * sizeof(Complex)))
            << simd_variant_name(variant);
    }
    // Clears the forced variant so later tests are not left pinned to the last one.
    force_simd_variant(std::nullopt);
}

// The "high_and_low" case pairs qubits 0 and 6 of seven. The "repeated" case includes
// controlled(3, 3) and swap_gate(2, 2). The "four_qubits" case touches qubits 1, 4, 5 and 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, DensityMatrixBandGroupTest,
    ::testing::Values(BandGroupCase{"low", 6, {one(0), one(1), controlled(0, 1), one(0, kH), swap_gate(1, 0)}},
                      BandGroupCase{"high_and_low", 7, {one(6), controlled(6, 0), one(0), swap_gate(0, 6), one(6, kH)}},
                      BandGroupCase{"repeated", 5, {one(3), one(3), controlled(3, 3), swap_gate(2, 2), controlled(2, 3),
                                                    one(3, kX), swap_gate(3, 2)}},
                      BandGroupCase{"four_qubits", 8, {one(1), controlled(4, 7), swap_gate(1, 5), one(7), controlled(5, 1)}},
                      BandGroupCase{"longer_than_one_walk", 4, long_group()}),
    [](const auto& info) { return info.param.name; });

TEST(DensityMatrixTest, BandsKeepWithinTheCacheBudget) {
    // A 12-qubit row is 4096 entries of 16 bytes, which is 64 KiB, so 2^3 rows come to 512 KiB.
    EXPECT_EQ(dm_band_qubits(12), 3u);  // 8 rows of 64 KiB
    // At 11 qubits a row is 32 KiB, and 2^4 rows again come to 512 KiB.
    EXPECT_EQ(dm_band_qubits(11), 4u);
    EXPECT_EQ(dm_band_qubits(7), 7u);   // the whole matrix, 256 KiB
    // The result can exceed the qubit count of a one-qubit register.
    EXPECT_EQ(dm_band_qubits(1), 2u);
}

TEST(DensityMatrixTest, RepeatedQubitPermutationKeepsTheTrace) {
    // Read literally, "flip the target where both controls are 1" with the
    // target among the controls would map two indices onto one and could empty
    // the diagonal; the exchange keeps every entry.
    DensityMatrix rho = DensityMatrix::ground_state(2);
    rho.at(0, 0) = Complex{0.0, 0.0};
    rho.at(3, 3) = Complex{1.0, 0.0};
    // The target, qubit 1, is also the first control, so the entry at |11⟩⟨11| must keep its full
    // weight on index 3.
    dm_apply_ccx(rho, 1, 0, 1);
    EXPECT_EQ(dm_probabilities(rho), (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
}

}  // namespace
}  // namespace palvek

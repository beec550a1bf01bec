/*
 * Checks the statevector kernels on small random states, each against a plain loop over basis
 * indices that performs the same exchange or matrix product. Results are compared bit for bit, so
 * signed zeros and NaN payloads count. Parameterised suites run every ordered pair or triple of
 * qubits, repeats included, so the behaviour on equal operands is pinned as well. A table then
 * checks gate_matrix entries byte for byte, and formula tests cover U, CU and the sign of a zero
 * in RZ.
 */
#include "palvek/statevector.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "plain_kernels.hpp"

namespace palvek {
namespace {

using State = std::vector<Complex>;

using testing::random_state;

// Bitwise equality, so that -0.0 and 0.0 differ and NaN equals itself.
bool same_bits(const State& a, const State& b) {
    // Sizes are checked first because memcmp reads a.size() elements from both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

using testing::bit_of;

const Mat2 kSomeMatrix{{0.3, -0.1}, {0.7, 0.2}, {-0.4, 0.9}, {0.05, -0.6}};

class KernelsOnFourQubits : public ::testing::TestWithParam<std::pair<std::uint64_t, std::uint64_t>> {};

TEST_P(KernelsOnFourQubits, ControlledMatchesThePlainReading) {
    // Pairs with c == t are included; whatever the plain reading does there is what the kernel
    // must match.
    const auto [c, t] = GetParam();
    State expected = random_state(4, 1);
    State actual = expected;
    testing::plain_controlled(expected, c, t, kSomeMatrix);
    apply_controlled(actual, c, t, kSomeMatrix);
    EXPECT_TRUE(same_bits(actual, expected));
}

TEST_P(KernelsOnFourQubits, SwapMatchesThePlainReading) {
    const auto [a, b] = GetParam();
    State expected = random_state(4, 2);
    State actual = expected;
    // Each index with bit a clear and bit b set trades places with the index that has those two
    // bits reversed, so each pair is visited once: for a = 0, b = 2, index 4 swaps with 1. For a
    // == b no index qualifies, and the expected state stays unchanged.
    for (std::uint64_t i = 0; i < expected.size(); ++i)
        if (!bit_of(i, a) && bit_of(i, b))
            std::swap(expected[i], expected[i - (std::uint64_t{1} << b) + (std::uint64_t{1} << a)]);
    swap_qubits(actual, a, b);
    EXPECT_TRUE(same_bits(actual, expected));
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> all_pairs(std::uint64_t n) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    // Every ordered pair, a == b included: 16 pairs for four qubits.
    for (std::uint64_t a = 0; a < n; ++a)
        for (std::uint64_t b = 0; b < n; ++b) pairs.emplace_back(a, b);
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(AllQubitPairs, KernelsOnFourQubits, ::testing::ValuesIn(all_pairs(4)));

class OneQubitKernel : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(OneQubitKernel, MatchesThePlainReading) {
    State expected = random_state(5, 3);
    State actual = expected;
    testing::plain_1q(expected, GetParam(), kSomeMatrix);
    apply_1q(actual, GetParam(), kSomeMatrix);
    EXPECT_TRUE(same_bits(actual, expected));
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, OneQubitKernel, ::testing::Values(0, 1, 2, 3, 4));

struct TripleCase {
    std::uint64_t q0, q1, q2;
};

class ThreeQubitExchanges : public ::testing::TestWithParam<TripleCase> {};

TEST_P(ThreeQubitExchanges, ToffoliMatchesThePlainReading) {
    const auto [q0, q1, q2] = GetParam();
    State expected = random_state(4, 4);
    State actual = expected;
    // Where both controls are set and the target is clear, the amplitude swaps with the index that
    // has the target set. If q2 equals a control, no index qualifies and nothing moves; if q0 ==
    // q1, this is a CX.
    for (std::uint64_t i = 0; i < expected.size(); ++i)
        if (bit_of(i, q0) && bit_of(i, q1) && !bit_of(i, q2))
            std::swap(expected[i], expected[i + (std::uint64_t{1} << q2)]);
    toffoli(actual, q0, q1, q2);
    EXPECT_TRUE(same_bits(actual, expected));
}

TEST_P(ThreeQubitExchanges, ControlledSwapMatchesThePlainReading) {
    const auto [q0, q1, q2] = GetParam();
    State expected = random_state(4, 5);
    State actual = expected;
    // Where q0 and q2 are set and q1 is clear, the amplitude swaps with the index that has q1 and
    // q2 reversed; q1 == q2 leaves everything in place.
    for (std::uint64_t i = 0; i < expected.size(); ++i)
        if (bit_of(i, q0) && !bit_of(i, q1) && bit_of(i, q2))
            std::swap(expected[i], expected[i - (std::uint64_t{1} << q2) + (std::uint64_t{1} << q1)]);
    controlled_swap(actual, q0, q1, q2);
    EXPECT_TRUE(same_bits(actual, expected));
}

std::vector<TripleCase> all_triples(std::uint64_t n) {
    std::vector<TripleCase> triples;
    for (std::uint64_t a = 0; a < n; ++a)
        for (std::uint64_t b = 0; b < n; ++b)
            for (std::uint64_t c = 0; c < n; ++c) triples.push_back({a, b, c});
    return triples;
}

INSTANTIATE_TEST_SUITE_P(AllQubitTriples, ThreeQubitExchanges, ::testing::ValuesIn(all_triples(4)));

TEST(RepeatedQubits, ToffoliWithEqualControlsActsAsCx) {
    State expected = random_state(3, 6);
    State actual = expected;
    apply_controlled(expected, 1, 2, gate_matrix(GateKind::X, {}));
    toffoli(actual, 1, 1, 2);
    // The exchange and the matrix product agree on these finite values.
    EXPECT_EQ(actual, expected);
}

struct MatrixCase {
    GateKind kind;
    std::vector<double> params;
    Mat2 expected;
};

class GateMatrices : public ::testing::TestWithParam<MatrixCase> {};

// Byte comparison of all four entries, so a -0.0 in the table fails against a computed +0.0.
bool same_bits(const Mat2& a, const Mat2& b) { return std::memcmp(&a, &b, sizeof(Mat2)) == 0; }

TEST_P(GateMatrices, HoldTheReferenceValuesAndSignedZeros) {
    EXPECT_TRUE(same_bits(gate_matrix(GetParam().kind, GetParam().params), GetParam().expected));
}

constexpr double kH = 0.7071067811865476;
// Half of the angle 0.3 used by the rotation cases.
const double kC = std::cos(0.3 / 2.0);
const double kS = std::sin(0.3 / 2.0);

// Entries are listed in the order m00, m01, m10, m11, each as {re, im}. Controlled kinds expect
// their target's 2×2 matrix: CX as X, CRY as RY and CP as P. RY's upper-right imaginary part must
// be -0.0 exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, GateMatrices,
    ::testing::Values(
        MatrixCase{GateKind::X, {}, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}},
        MatrixCase{GateKind::Y, {}, {{0, 0}, {0, -1}, {0, 1}, {0, 0}}},
        MatrixCase{GateKind::Z, {}, {{1, 0}, {0, 0}, {0, 0}, {-1, 0}}},
        MatrixCase{GateKind::H, {}, {{kH, 0}, {kH, 0}, {kH, 0}, {-kH, 0}}},
        MatrixCase{GateKind::S, {}, {{1, 0}, {0, 0}, {0, 0}, {0, 1}}},
        MatrixCase{GateKind::Sdg, {}, {{1, 0}, {0, 0}, {0, 0}, {0, -1}}},
        MatrixCase{GateKind::T, {}, {{1, 0}, {0, 0}, {0, 0}, {kH, kH}}},
        MatrixCase{GateKind::Tdg, {}, {{1, 0}, {0, 0}, {0, 0}, {kH, -kH}}},
        MatrixCase{GateKind::SX, {}, {{0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}},
        MatrixCase{GateKind::SXdg, {}, {{0.5, -0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}}},
        MatrixCase{GateKind::RX, {0.3}, {{kC, 0}, {0, -kS}, {0, -kS}, {kC, 0}}},
        MatrixCase{GateKind::RY, {0.3}, {{kC, 0}, {-kS, -0.0}, {kS, 0}, {kC, 0}}},
        MatrixCase{GateKind::RZ, {0.3}, {{kC, -kS}, {0, 0}, {0, 0}, {kC, kS}}},
        MatrixCase{GateKind::P, {0.3}, {{1, 0}, {0, 0}, {0, 0}, {std::cos(0.3), std::sin(0.3)}}},
        MatrixCase{GateKind::CX, {}, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}},
        MatrixCase{GateKind::CRY, {0.3}, {{kC, 0}, {-kS, -0.0}, {kS, 0}, {kC, 0}}},
        MatrixCase{GateKind::CP, {0.3}, {{1, 0}, {0, 0}, {0, 0}, {std::cos(0.3), std::sin(0.3)}}}));

TEST(GateMatrices, UAndCuFollowTheirFormulas) {
    const double t = 0.9, p = -0.4, l = 1.3, g = 0.7;
    const double c = std::cos(t / 2), s = std::sin(t / 2);
    // The expected U uses only t, p and l, so gate_matrix(U, …) must ignore the fourth value it is
    // passed.
    const Mat2 u{{c, 0},
                 {-(std::cos(l) * s), -(std::sin(l) * s)},
                 {std::cos(p) * s, std::sin(p) * s},
                 {std::cos(p + l) * c, std::sin(p + l) * c}};
    const double params[] = {t, p, l, g};
    EXPECT_TRUE(same_bits(gate_matrix(GateKind::U, params), u));
    // Multiplies by cos g + i·sin g; the result is compared bitwise, so the operation order here
    // is what CU must reproduce.
    auto phase = [&](Complex z) {
        return Complex{z.re * std::cos(g) - z.im * std::sin(g), z.re * std::sin(g) + z.im * std::cos(g)};
    };
    const Mat2 cu{phase(u.m00), phase(u.m01), phase(u.m10), phase(u.m11)};
    EXPECT_TRUE(same_bits(gate_matrix(GateKind::CU, params), cu));
}

TEST(GateMatrices, RzNegativeHalfAngleIsExact) {
    // -θ/2 written as -0.5·θ: for θ = 0 the lower-left phase reads sin(-0.0) = -0.0.
    const double zero[] = {0.0};
    const Mat2 rz = gate_matrix(GateKind::RZ, zero);
    EXPECT_TRUE(std::signbit(rz.m00.im));
    // The m11 phase's zero must stay positive, so the two diagonal corners differ in sign at θ =
    // 0.
    EXPECT_FALSE(std::signbit(rz.m11.im));
}

}  // namespace
}  // namespace palvek

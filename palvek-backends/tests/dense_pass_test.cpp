#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <string>

#include "palvek/dense_pass.hpp"
#include "palvek/roqoqo_matrices.hpp"
#include "test_support.hpp"

namespace palvek {
namespace {

constexpr std::uint64_t kQubits = 3;
constexpr std::uint64_t kDim = 8;

std::uint64_t b(std::uint64_t i, std::uint64_t q) { return (i >> q) & 1; }

Matrix4 random_matrix4() {
    const auto v = testing::random_values(16, 5);
    Matrix4 m;
    std::copy(v.begin(), v.end(), m.begin());
    return m;
}

// Distinct operands: the dense pass applies M to the local index
// 2·b(f) + b(g), the first operand as the more significant bit.
struct OperandPair {
    std::uint64_t f;
    std::uint64_t g;
};

class DensePass2Test : public ::testing::TestWithParam<OperandPair> {};

TEST_P(DensePass2Test, AppliesTheMatrixWithTheFirstOperandMostSignificant) {
    const auto [f, g] = GetParam();
    const Matrix4 m = random_matrix4();
    std::vector<Complex> state = testing::random_values(kDim, 9);
    const std::vector<Complex> before = state;
    roqoqo_apply_2q(state, f, g, m);
    for (std::uint64_t i = 0; i < kDim; ++i) {
        const std::uint64_t row = 2 * b(i, f) + b(i, g);
        std::complex<double> expected = 0.0;
        for (std::uint64_t col = 0; col < 4; ++col) {
            const std::uint64_t j = (i & ~((1ull << f) | (1ull << g))) | (b(col, 1) << f) | (b(col, 0) << g);
            expected += testing::to_std(m[row * 4 + col]) * testing::to_std(before[j]);
        }
        EXPECT_LT(std::abs(testing::to_std(state[i]) - expected), 1e-14) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DensePass2Test,
                         ::testing::Values(OperandPair{0, 1}, OperandPair{1, 0}, OperandPair{0, 2}, OperandPair{2, 1}),
                         [](const auto& info) {
                             return std::string("f").append(std::to_string(info.param.f)).append("_g").append(std::to_string(info.param.g));
                         });

TEST(DensePassTest, CxAfterXOnTheControlSetsIndexThree) {
    std::vector<Complex> state(4);
    state[1] = Complex{1.0, 0.0};
    roqoqo_apply_2q(state, 0, 1, roqoqo_matrix_2q(GateKind::CX, {}));
    EXPECT_EQ(state, (std::vector<Complex>{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}}));
}

TEST(DensePassTest, RowSumsStartFromPositiveZero) {
    // Every product of a (-0, +0) amplitude has a real part of -0; only a sum
    // that starts from +0 gives +0.
    std::vector<Complex> state(4, Complex{-0.0, 0.0});
    roqoqo_apply_2q(state, 0, 1, roqoqo_matrix_2q(GateKind::CZ, {}));
    for (const Complex& a : state) EXPECT_EQ(std::bit_cast<std::uint64_t>(a.re), 0u);
}

TEST(DensePassTest, CcxFlipsTheTargetOnlyWhereBothControlsAreOne) {
    std::vector<Complex> state = testing::random_values(kDim, 4);
    const std::vector<Complex> before = state;
    roqoqo_apply_3q(state, 0, 1, 2, roqoqo_matrix_ccx());
    for (std::uint64_t i = 0; i < kDim; ++i) {
        const std::uint64_t source = b(i, 0) && b(i, 1) ? i ^ 4 : i;
        EXPECT_EQ(state[i], before[source]) << "index " << i;
    }
}

// Repeated operands: members are formed by setting bits, so with f = g the
// group is (x0, x1, x1, x1); the place with the bit clear gets row 0 and the
// place with it set gets row 3, the last written. The state is placed inside a
// larger buffer whose guard entries must stay untouched.
struct RepeatedCase {
    std::string name;
    GateKind kind;
    Complex factor;  // row 3 applied to (x0, x1, x1, x1): factor · x1
};

class DensePassRepeatedTest : public ::testing::TestWithParam<RepeatedCase> {};

TEST_P(DensePassRepeatedTest, MultipliesTheAmplitudesWithTheBitSet) {
    const RepeatedCase& c = GetParam();
    const Complex guard{1234.5, -678.25};
    std::vector<Complex> buffer(kDim + 2 * kDim, guard);
    const std::vector<Complex> initial = testing::random_values(kDim, 21);
    std::copy(initial.begin(), initial.end(), buffer.begin() + kDim);
    const std::span<Complex> state(buffer.data() + kDim, kDim);
    const std::uint64_t q = kQubits - 1;  // the top qubit: i + 2^q + 2^q would leave the state
    roqoqo_apply_2q(state, q, q, roqoqo_matrix_2q(c.kind, std::vector<double>{0.7}));
    for (std::uint64_t i = 0; i < kDim; ++i) {
        const std::complex<double> expected =
            b(i, q) ? testing::to_std(c.factor) * testing::to_std(initial[i]) : testing::to_std(initial[i]);
        EXPECT_EQ(testing::to_std(state[i]), expected) << "index " << i;
    }
    for (std::uint64_t i = 0; i < kDim; ++i) {
        EXPECT_EQ(buffer[i], guard);
        EXPECT_EQ(buffer[2 * kDim + i], guard);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DensePassRepeatedTest,
                         ::testing::Values(RepeatedCase{"CX", GateKind::CX, {1.0, 0.0}},
                                           RepeatedCase{"SWAP", GateKind::SWAP, {1.0, 0.0}},
                                           RepeatedCase{"CY", GateKind::CY, {0.0, 1.0}},
                                           RepeatedCase{"CZ", GateKind::CZ, {-1.0, 0.0}},
                                           RepeatedCase{"CP", GateKind::CP, {std::cos(0.7), std::sin(0.7)}}),
                         [](const auto& info) { return info.param.name; });

struct CcxRepeatedCase {
    std::string name;
    std::uint64_t q0, q1, q2;
    std::uint64_t flip_control;  // kNone: the state stays as it is
    std::uint64_t target;
};
constexpr std::uint64_t kNone = 99;

class DensePassCcxRepeatedTest : public ::testing::TestWithParam<CcxRepeatedCase> {};

TEST_P(DensePassCcxRepeatedTest, FollowsTheLastWrittenRow) {
    const CcxRepeatedCase& c = GetParam();
    std::vector<Complex> state = testing::random_values(kDim, 17);
    const std::vector<Complex> before = state;
    roqoqo_apply_3q(state, c.q0, c.q1, c.q2, roqoqo_matrix_ccx());
    for (std::uint64_t i = 0; i < kDim; ++i) {
        const bool flips = c.flip_control != kNone && b(i, c.flip_control);
        EXPECT_EQ(state[i], before[flips ? i ^ (1ull << c.target) : i]) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DensePassCcxRepeatedTest,
                         ::testing::Values(CcxRepeatedCase{"equal_controls_act_as_cx", 1, 1, 2, 1, 2},
                                           CcxRepeatedCase{"top_qubits_equal_controls", 2, 2, 0, 2, 0},
                                           CcxRepeatedCase{"target_is_first_control", 2, 0, 2, kNone, 0},
                                           CcxRepeatedCase{"target_is_second_control", 0, 2, 2, kNone, 0},
                                           CcxRepeatedCase{"all_equal", 2, 2, 2, kNone, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace palvek

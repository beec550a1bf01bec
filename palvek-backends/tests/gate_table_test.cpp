/*
 * Pins the 2×2, 4×4 and 8×8 gate tables of the roqoqo and quantrs2 matrix backends to exact bit
 * patterns. Each Mat2Case pairs a lookup function with a gate kind, its parameters and four
 * expected entries in row-major order. One parameterized test calls the lookup and passes the
 * result to expect_same_bits, which compares every real and imaginary part as raw 64-bit words.
 * Controlled kinds are checked through the 2×2 matrix their target receives, two-qubit roqoqo
 * gates through full 4×4 tables, and CCX through its 8×8 permutation.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "palvek/controlled_target.hpp"
#include "palvek/gate_constants.hpp"
#include "palvek/quantrs2_matrices.hpp"
#include "palvek/roqoqo_matrices.hpp"

namespace palvek {
namespace {

// Matrices are compared bit for bit, so a zero of the wrong sign or a constant
// one unit off in the last place fails.
void expect_same_bits(const Mat2& m, const std::vector<Complex>& expected);

template <std::size_t N>
void expect_same_bits(const std::array<Complex, N>& actual, const std::vector<Complex>& expected) {
    // Checked first so the loop never indexes past the end of expected; a failing ASSERT returns
    // from this helper only, not from the calling test.
    ASSERT_EQ(expected.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        // Comparing bit patterns instead of doubles makes 0.0 and -0.0 differ, so entries such as
        // {0.0, -0.0} in the roqoqo Tdg case really test the sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual[i].re), std::bit_cast<std::uint64_t>(expected[i].re))
            << "entry " << i << " real part: " << actual[i].re << " vs " << expected[i].re;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual[i].im), std::bit_cast<std::uint64_t>(expected[i].im))
            << "entry " << i << " imaginary part: " << actual[i].im << " vs " << expected[i].im;
    }
}

void expect_same_bits(const Mat2& m, const std::vector<Complex>& expected) {
    // Flattens in the order m00, m01, m10, m11, the order every expected list below uses.
    expect_same_bits(std::array<Complex, 4>{m.m00, m.m01, m.m10, m.m11}, expected);
}

// h and k are adjacent doubles, one unit apart in the last place. The Hadamard entries use the
// lower k, while the T phase and the roqoqo SX entries use h, so swapping them in a table fails.
constexpr double h = 0.7071067811865476;
constexpr double k = 0.7071067811865475;
// c and s are cos and sin of theta/2 = 0.625, the half angle the rotation tables use: RX(1.25) is
// expected as {c, 0}, {0, -s}, {0, -s}, {c, 0}.
constexpr double theta = 1.25;
const double c = std::cos(0.625);
const double s = std::sin(0.625);
const Complex z{0.0, 0.0};
const Complex one{1.0, 0.0};

TEST(GateConstantsTest, HadamardConstantsDifferInTheLastBit) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kInvSqrt2), 0x3FE6A09E667F3BCDULL);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kInvSqrt2Below), 0x3FE6A09E667F3BCCULL);
    // Compared with ==: the lower constant is the value that 1.0 / std::sqrt(2.0) computes, so
    // kInvSqrt2 is the one that differs from that quotient.
    EXPECT_EQ(kInvSqrt2Below, 1.0 / std::sqrt(2.0));
}

struct Mat2Case {
    std::string name;
    // Both the library table functions and the adapters below fit this pointer type, which lets
    // plain and controlled kinds share one suite.
    Mat2 (*table)(GateKind, std::span<const double>);
    GateKind kind;
    std::vector<double> params;
    std::vector<Complex> expected;
};

class Mat2Test : public ::testing::TestWithParam<Mat2Case> {};

TEST_P(Mat2Test, HasTheLibraryValues) {
    const Mat2Case& m = GetParam();
    expect_same_bits(m.table(m.kind, m.params), m.expected);
}

// Adapts roqoqo's controlled-target lookup to the Mat2Case pointer type, so each controlled kind
// is checked by the 2×2 matrix applied to its target.
Mat2 roqoqo_target(GateKind kind, std::span<const double> params) { return roqoqo_controlled_target(kind, params); }

// U(theta = 1.25, phi = 0.25, lambda = 0.5) gives m00 = c, m01 = -e^(i·0.5)·s, m10 = e^(i·0.25)·s
// and m11 = e^(i·0.75)·c, where 0.75 = phi + lambda. The CU cases reuse it with a fourth parameter
// of 2.0, so any trace of that value in the result fails.
const std::vector<Complex> kU = {
    {c, 0.0}, {-std::cos(0.5) * s, -std::sin(0.5) * s}, {std::cos(0.25) * s, std::sin(0.25) * s},
    {std::cos(0.75) * c, std::sin(0.75) * c}};

// Compared with quantrs2, roqoqo differs in the signs of zero in Tdg and in SX, whose entries are
// h and -ih here but 0.5 ± 0.5i there. Its CSX target still uses the 0.5 ± 0.5i form.
INSTANTIATE_TEST_SUITE_P(
    Roqoqo, Mat2Test,
    ::testing::Values(
        Mat2Case{"X", roqoqo_matrix_1q, GateKind::X, {}, {z, one, one, z}},
        Mat2Case{"Y", roqoqo_matrix_1q, GateKind::Y, {}, {z, {0.0, -1.0}, {0.0, 1.0}, z}},
        Mat2Case{"Z", roqoqo_matrix_1q, GateKind::Z, {}, {one, z, z, {-1.0, 0.0}}},
        Mat2Case{"H", roqoqo_matrix_1q, GateKind::H, {}, {{k, 0.0}, {k, 0.0}, {k, 0.0}, {-k, 0.0}}},
        Mat2Case{"S", roqoqo_matrix_1q, GateKind::S, {}, {one, z, z, {0.0, 1.0}}},
        Mat2Case{"Sdg", roqoqo_matrix_1q, GateKind::Sdg, {}, {one, z, z, {0.0, -1.0}}},
        Mat2Case{"T", roqoqo_matrix_1q, GateKind::T, {}, {one, z, z, {h, h}}},
        Mat2Case{"Tdg", roqoqo_matrix_1q, GateKind::Tdg, {}, {{1.0, -0.0}, {0.0, -0.0}, {0.0, -0.0}, {h, -h}}},
        Mat2Case{"SX", roqoqo_matrix_1q, GateKind::SX, {}, {{h, 0.0}, {0.0, -h}, {0.0, -h}, {h, 0.0}}},
        Mat2Case{"SXdg", roqoqo_matrix_1q, GateKind::SXdg, {}, {{h, 0.0}, {0.0, h}, {0.0, h}, {h, 0.0}}},
        Mat2Case{"RX", roqoqo_matrix_1q, GateKind::RX, {theta}, {{c, 0.0}, {0.0, -s}, {0.0, -s}, {c, 0.0}}},
        Mat2Case{"RY", roqoqo_matrix_1q, GateKind::RY, {theta}, {{c, 0.0}, {-s, 0.0}, {s, 0.0}, {c, 0.0}}},
        Mat2Case{"RZ", roqoqo_matrix_1q, GateKind::RZ, {theta}, {{c, -s}, z, z, {c, s}}},
        Mat2Case{"P", roqoqo_matrix_1q, GateKind::P, {theta}, {one, z, z, {std::cos(theta), std::sin(theta)}}},
        Mat2Case{"U", roqoqo_matrix_1q, GateKind::U, {theta, 0.25, 0.5}, kU},
        Mat2Case{"CH", roqoqo_target, GateKind::CH, {}, {{k, 0.0}, {k, 0.0}, {k, 0.0}, {-k, 0.0}}},
        Mat2Case{"CSX", roqoqo_target, GateKind::CSX, {}, {{0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}},
        Mat2Case{"CRX", roqoqo_target, GateKind::CRX, {theta}, {{c, 0.0}, {0.0, -s}, {0.0, -s}, {c, 0.0}}},
        Mat2Case{"CRY", roqoqo_target, GateKind::CRY, {theta}, {{c, 0.0}, {-s, 0.0}, {s, 0.0}, {c, 0.0}}},
        Mat2Case{"CRZ", roqoqo_target, GateKind::CRZ, {theta}, {{c, -s}, z, z, {c, s}}},
        Mat2Case{"CU_ignores_gamma", roqoqo_target, GateKind::CU, {theta, 0.25, 0.5, 2.0}, kU}),
    [](const auto& info) { return info.param.name; });

// Controlled kinds go through controlled_target_kind and then the one-qubit table, so each
// controlled case here expects the same matrix as its single-qubit counterpart, CRZ included.
Mat2 quantrs2_target(GateKind kind, std::span<const double> params) {
    return quantrs2_matrix_1q(controlled_target_kind(kind), params);
}

// The diagonal is e^(+i·0.625), e^(-i·0.625): the roqoqo RZ of the same theta with its two phases
// exchanged.
const std::vector<Complex> kRzReversed = {
    {std::cos(0.625), std::sin(0.625)}, z, z, {std::cos(-0.625), std::sin(-0.625)}};

INSTANTIATE_TEST_SUITE_P(
    Quantrs2, Mat2Test,
    ::testing::Values(
        Mat2Case{"I", quantrs2_matrix_1q, GateKind::I, {}, {one, z, z, one}},
        Mat2Case{"X", quantrs2_matrix_1q, GateKind::X, {}, {z, one, one, z}},
        Mat2Case{"Y", quantrs2_matrix_1q, GateKind::Y, {}, {z, {0.0, -1.0}, {0.0, 1.0}, z}},
        Mat2Case{"Z", quantrs2_matrix_1q, GateKind::Z, {}, {one, z, z, {-1.0, 0.0}}},
        Mat2Case{"H", quantrs2_matrix_1q, GateKind::H, {}, {{k, 0.0}, {k, 0.0}, {k, 0.0}, {-k, 0.0}}},
        Mat2Case{"S", quantrs2_matrix_1q, GateKind::S, {}, {one, z, z, {0.0, 1.0}}},
        Mat2Case{"Sdg", quantrs2_matrix_1q, GateKind::Sdg, {}, {one, z, z, {0.0, -1.0}}},
        Mat2Case{"T", quantrs2_matrix_1q, GateKind::T, {}, {one, z, z, {h, h}}},
        Mat2Case{"Tdg", quantrs2_matrix_1q, GateKind::Tdg, {}, {one, z, z, {h, -h}}},
        Mat2Case{"SX", quantrs2_matrix_1q, GateKind::SX, {}, {{0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}},
        Mat2Case{"SXdg", quantrs2_matrix_1q, GateKind::SXdg, {}, {{0.5, -0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}}},
        Mat2Case{"RX", quantrs2_matrix_1q, GateKind::RX, {theta}, {{c, 0.0}, {0.0, -s}, {0.0, -s}, {c, 0.0}}},
        Mat2Case{"RY", quantrs2_matrix_1q, GateKind::RY, {theta}, {{c, 0.0}, {-s, 0.0}, {s, 0.0}, {c, 0.0}}},
        Mat2Case{"RZ_reversed", quantrs2_matrix_1q, GateKind::RZ, {theta}, kRzReversed},
        Mat2Case{"P", quantrs2_matrix_1q, GateKind::P, {theta}, {one, z, z, {std::cos(theta), std::sin(theta)}}},
        Mat2Case{"U", quantrs2_matrix_1q, GateKind::U, {theta, 0.25, 0.5}, kU},
        Mat2Case{"CX", quantrs2_target, GateKind::CX, {}, {z, one, one, z}},
        Mat2Case{"CY", quantrs2_target, GateKind::CY, {}, {z, {0.0, -1.0}, {0.0, 1.0}, z}},
        Mat2Case{"CZ", quantrs2_target, GateKind::CZ, {}, {one, z, z, {-1.0, 0.0}}},
        Mat2Case{"CH", quantrs2_target, GateKind::CH, {}, {{k, 0.0}, {k, 0.0}, {k, 0.0}, {-k, 0.0}}},
        Mat2Case{"CSX", quantrs2_target, GateKind::CSX, {}, {{0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}},
        Mat2Case{"CRX", quantrs2_target, GateKind::CRX, {theta}, {{c, 0.0}, {0.0, -s}, {0.0, -s}, {c, 0.0}}},
        Mat2Case{"CRY", quantrs2_target, GateKind::CRY, {theta}, {{c, 0.0}, {-s, 0.0}, {s, 0.0}, {c, 0.0}}},
        Mat2Case{"CRZ_reversed", quantrs2_target, GateKind::CRZ, {theta}, kRzReversed},
        Mat2Case{"CP", quantrs2_target, GateKind::CP, {theta}, {one, z, z, {std::cos(theta), std::sin(theta)}}},
        Mat2Case{"CU_ignores_gamma", quantrs2_target, GateKind::CU, {theta, 0.25, 0.5, 2.0}, kU}),
    [](const auto& info) { return info.param.name; });

// The angles include 0.0, -0.0 and a tiny value, so the quantrs2 RZ must match the reference RZ of
// the negated angle down to the sign of every zero.
TEST(Quantrs2MatrixTest, ReversedRzIsTheReferenceRzOfTheNegatedAngleBitForBit) {
    for (double angle : {0.3, -1.7, 3.0, 1e-9, 0.0, -0.0}) {
        const Mat2 reference = gate_matrix(GateKind::RZ, std::vector<double>{-angle});
        expect_same_bits(quantrs2_matrix_1q(GateKind::RZ, std::vector<double>{angle}),
                         {reference.m00, reference.m01, reference.m10, reference.m11});
    }
}

struct Matrix4Case {
    std::string name;
    GateKind kind;
    std::vector<double> params;
    std::vector<std::vector<Complex>> rows;
};

class RoqoqoMatrix4Test : public ::testing::TestWithParam<Matrix4Case> {};

TEST_P(RoqoqoMatrix4Test, HasTheLibraryValues) {
    const Matrix4Case& m = GetParam();
    std::vector<Complex> flat;
    for (const auto& row : m.rows) flat.insert(flat.end(), row.begin(), row.end());
    // roqoqo_matrix_2q returns an array whose length fixes N; a case with the wrong number of
    // entries stops at the size assertion.
    expect_same_bits(roqoqo_matrix_2q(m.kind, m.params), flat);
}

const Complex i_{0.0, 1.0};
const Complex minus_i{0.0, -1.0};

// In these tables the control is the high bit of the row index: CX, CY, CZ and CP act only on rows
// 2 and 3 (binary 10 and 11), and SWAP exchanges rows 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoqoqoMatrix4Test,
    ::testing::Values(
        Matrix4Case{"CX", GateKind::CX, {}, {{one, z, z, z}, {z, one, z, z}, {z, z, z, one}, {z, z, one, z}}},
        Matrix4Case{"CY", GateKind::CY, {}, {{one, z, z, z}, {z, one, z, z}, {z, z, z, minus_i}, {z, z, i_, z}}},
        Matrix4Case{"CZ", GateKind::CZ, {}, {{one, z, z, z}, {z, one, z, z}, {z, z, one, z}, {z, z, z, {-1.0, 0.0}}}},
        Matrix4Case{"CP", GateKind::CP, {theta},
                    {{one, z, z, z}, {z, one, z, z}, {z, z, one, z}, {z, z, z, {std::cos(theta), std::sin(theta)}}}},
        Matrix4Case{"SWAP", GateKind::SWAP, {}, {{one, z, z, z}, {z, z, one, z}, {z, one, z, z}, {z, z, z, one}}}),
    [](const auto& info) { return info.param.name; });

// Rows 6 and 7 are binary 110 and 111, the two rows with both high bits set, so the flip acts on
// the lowest bit of the row index.
TEST(RoqoqoMatrix8Test, CcxIsTheIdentityWithRowsSixAndSevenExchanged) {
    std::vector<Complex> expected(64, z);
    // Rows 0 to 5 keep their diagonal one; entry (r, c) sits at r * 8 + c.
    for (int r = 0; r < 6; ++r) expected[r * 8 + r] = one;
    expected[6 * 8 + 7] = one;
    expected[7 * 8 + 6] = one;
    expect_same_bits(roqoqo_matrix_ccx(), expected);
}

}  // namespace
}  // namespace palvek

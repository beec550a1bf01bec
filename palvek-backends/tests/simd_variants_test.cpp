// Every kernel on every instruction-set variant this processor runs, against
// plain scalar readings of the same arithmetic, compared bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "palvek/blocked_runner.hpp"
#include "palvek/dense_pass.hpp"
#include "palvek/kernel_op.hpp"
#include "palvek/simd_variant.hpp"
#include "palvek/statevector.hpp"
#include "plain_kernels.hpp"

namespace palvek {
namespace {

using State = std::vector<Complex>;

// Random amplitudes with signed zeros and subnormals mixed in.
State random_state(std::uint64_t num_qubits, unsigned seed) {
    State s = testing::random_state(num_qubits, seed);
    for (std::size_t i = 0; i < s.size(); i += 7) s[i].im = (i % 2 == 0) ? -0.0 : 0.0;
    for (std::size_t i = 3; i < s.size(); i += 11) s[i].re = 4.9e-320;
    return s;
}

// Bitwise, except that any NaN matches any NaN: which NaN a sum of two NaNs
// gives depends on the order the compiler puts its operands in, and no result
// of the system promises more than NaN there.
bool same_bits(double x, double y) {
    return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
}

std::string first_difference(const State& a, const State& b) {
    if (a.size() != b.size()) return "different sizes";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_bits(a[i].re, b[i].re) || !same_bits(a[i].im, b[i].im)) {
            return "amplitude " + std::to_string(i) + ": " + std::to_string(a[i].re) + "," + std::to_string(a[i].im) +
                   " against " + std::to_string(b[i].re) + "," + std::to_string(b[i].im);
        }
    }
    return "";
}

using testing::bit_of;
using testing::plain_1q;
using testing::plain_controlled;

// The roqoqo dense pass over two operands, first operand the top local bit.
void plain_dense_2q(State& s, std::uint64_t f, std::uint64_t g, const Matrix4& m) {
    const std::uint64_t offsets[4] = {0, std::uint64_t{1} << g, std::uint64_t{1} << f,
                                      (std::uint64_t{1} << f) | (std::uint64_t{1} << g)};
    for (std::uint64_t i = 0; i < s.size(); ++i) {
        if (bit_of(i, f) || bit_of(i, g)) continue;
        Complex x[4];
        for (int c = 0; c < 4; ++c) x[c] = s[i | offsets[c]];
        for (int r = 0; r < 4; ++r) {
            Complex sum{0.0, 0.0};
            for (int c = 0; c < 4; ++c) sum = complex_add(sum, complex_mul(m[r * 4 + c], x[c]));
            s[i | offsets[r]] = sum;
        }
    }
}

const Mat2 kSomeMatrix{{0.3, -0.1}, {0.7, 0.2}, {-0.4, 0.9}, {0.05, -0.6}};
const Mat2 kSignedZeros{{-0.0, 0.0}, {1.0, -0.0}, {0.0, 1.0}, {-0.0, -0.0}};
// A rotation by an infinite angle: the NaN's sign must survive as it is.
const Mat2 kWithNaN{{0.5, -std::nan("")}, {std::nan(""), 0.25}, {-0.0, 1.0}, {0.75, -0.5}};

class EveryVariant : public ::testing::TestWithParam<SimdVariant> {
protected:
    void SetUp() override { force_simd_variant(GetParam()); }
    void TearDown() override { force_simd_variant(std::nullopt); }
};

TEST_P(EveryVariant, IsTheActiveOne) { EXPECT_EQ(active_simd_variant(), GetParam()); }

TEST_P(EveryVariant, OneQubitKernelMatchesThePlainReadingOnEveryTarget) {
    for (const Mat2& m : {kSomeMatrix, kSignedZeros, kWithNaN}) {
        for (std::uint64_t q = 0; q < 9; ++q) {
            State expected = random_state(9, 3 + q);
            State actual = expected;
            plain_1q(expected, q, m);
            apply_1q(actual, q, m);
            ASSERT_EQ(first_difference(actual, expected), "") << "target " << q;
        }
    }
}

TEST_P(EveryVariant, ControlledKernelMatchesThePlainReadingOnEveryPair) {
    for (std::uint64_t c = 0; c < 7; ++c) {
        for (std::uint64_t t = 0; t < 7; ++t) {
            State expected = random_state(7, 10 * c + t);
            State actual = expected;
            const Mat2& m = (c + t) % 3 == 0 ? kWithNaN : (c + t) % 3 == 1 ? kSignedZeros : kSomeMatrix;
            plain_controlled(expected, c, t, m);
            apply_controlled(actual, c, t, m);
            ASSERT_EQ(first_difference(actual, expected), "") << "control " << c << " target " << t;
        }
    }
}

TEST_P(EveryVariant, DensePassMatchesThePlainReadingOnEveryPair) {
    Matrix4 m;
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (Complex& e : m) e = {dist(gen), dist(gen)};
    m[5] = {-0.0, 0.0};
    for (std::uint64_t f = 0; f < 6; ++f) {
        for (std::uint64_t g = 0; g < 6; ++g) {
            State expected = random_state(6, 100 + 10 * f + g);
            State actual = expected;
            plain_dense_2q(expected, f, g, m);
            roqoqo_apply_2q(actual, f, g, m);
            ASSERT_EQ(first_difference(actual, expected), "") << "operands " << f << ", " << g;
        }
    }
}

// Random kernel ops of every kind, operands drawn from the lowest and the
// highest qubits, now and then repeated.
std::vector<KernelOp> random_ops(std::uint64_t width, std::size_t count, const Matrix4& m4, const Matrix8& m8,
                                 unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<KernelOp> ops;
    for (std::size_t k = 0; k < count; ++k) {
        KernelOp op{static_cast<KernelOp::Kernel>(gen() % 7)};
        const bool repeated = gen() % 8 == 0;
        for (std::uint64_t& q : op.qubits) {
            q = gen() % 2 == 0 ? gen() % 3 : width - 1 - gen() % 4;
        }
        while (!repeated && (op.qubits[0] == op.qubits[1] || op.qubits[0] == op.qubits[2] ||
                             op.qubits[1] == op.qubits[2])) {
            op.qubits = {gen() % width, gen() % width, gen() % width};
        }
        op.matrix = {{dist(gen), dist(gen)}, {dist(gen), -0.0}, {dist(gen), dist(gen)}, {dist(gen), dist(gen)}};
        op.dense2 = &m4;
        op.dense3 = &m8;
        ops.push_back(op);
    }
    return ops;
}

struct BlockShape {
    unsigned block_qubits, min_low_qubits;
};

TEST_P(EveryVariant, BlockedRunsMatchOpByOpRuns) {
    Matrix4 m4;
    Matrix8 m8;
    std::mt19937_64 gen(9);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (Complex& e : m4) e = {dist(gen), dist(gen)};
    for (Complex& e : m8) e = {dist(gen), dist(gen)};
    // Blocks much narrower than the state, as wide as it, and wider.
    for (const BlockShape shape : {BlockShape{5, 1}, BlockShape{5, 2}, BlockShape{6, 3}, BlockShape{9, 3},
                                   BlockShape{12, 4}}) {
        for (unsigned seed = 0; seed < 4; ++seed) {
            // One run longer than a group may grow.
            const std::size_t count = seed == 0 ? BlockedRunner::kMaxGroup + 100 : 60;
            const std::vector<KernelOp> ops = random_ops(9, count, m4, m8, seed);
            State expected = random_state(9, 50 + seed);
            State actual = expected;
            for (const KernelOp& op : ops) apply_kernel_op(expected, op);
            BlockedRunner runner(actual, shape.block_qubits, shape.min_low_qubits);
            for (std::size_t k = 0; k < ops.size(); ++k) {
                runner.push(ops[k]);
                if (k == 30) runner.flush();  // a flush midway changes nothing
            }
            runner.flush();
            ASSERT_EQ(first_difference(actual, expected), "")
                << "block " << shape.block_qubits << ", low " << shape.min_low_qubits << ", seed " << seed;
        }
    }
}

// Mostly +0, a few amplitudes set: blocks of zeros are passed over where the
// group keeps them zero, and must come out as the op-by-op run leaves them.
State sparse_state(std::uint64_t num_qubits, unsigned seed) {
    std::mt19937_64 gen(seed);
    State s(std::size_t{1} << num_qubits);
    for (int k = 0; k < 3; ++k) s[gen() % s.size()] = {0.6, -0.0};
    s[s.size() - 1] = {-0.0, 0.0};  // a negative zero is not +0
    return s;
}

TEST_P(EveryVariant, BlockedRunsOnSparseStatesMatchOpByOpRuns) {
    // Matrices that keep zeros +0 (X, H, a phase) and one that makes -0 of them.
    const Mat2 h{{0.7071067811865476, 0.0}, {0.7071067811865476, 0.0}, {0.7071067811865476, 0.0},
                 {-0.7071067811865476, 0.0}};
    const Mat2 x{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}};
    const Mat2 phase{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.6, -0.8}};
    const Mat2 negative{{-0.6, 0.0}, {-0.0, 0.0}, {-0.0, 0.0}, {-1.0, 0.0}};
    Matrix4 m4{};
    Matrix8 m8{};
    for (std::size_t i = 0; i < 4; ++i) m4[i * 4 + (3 - i)] = {1.0, 0.0};
    for (std::size_t i = 0; i < 8; ++i) m8[i * 8 + i] = {1.0, 0.0};
    for (unsigned seed = 0; seed < 8; ++seed) {
        std::vector<KernelOp> ops = random_ops(10, 40, m4, m8, seed);
        const Mat2 choices[] = {h, x, phase, seed % 2 == 0 ? x : negative};
        for (std::size_t k = 0; k < ops.size(); ++k) ops[k].matrix = choices[k % 4];
        // Last, a group that turns zeros into -0 on a low and on a high qubit.
        ops.push_back({KernelOp::Kernel::OneQubit, {1, 0, 0}, negative});
        ops.push_back({KernelOp::Kernel::Controlled, {2, 8, 0}, negative});
        State expected = sparse_state(10, seed);
        State actual = expected;
        for (const KernelOp& op : ops) apply_kernel_op(expected, op);
        BlockedRunner runner(actual, 5, 2);
        for (const KernelOp& op : ops) runner.push(op);
        runner.flush();
        ASSERT_EQ(first_difference(actual, expected), "") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Supported, EveryVariant, ::testing::ValuesIn(supported_simd_variants()),
                         [](const auto& info) { return std::string(simd_variant_name(info.param)); });

}  // namespace
}  // namespace palvek

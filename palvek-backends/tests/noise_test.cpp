/*
 * Tests the xoshiro256++ generator and the single-qubit noise channels applied to small
 * statevectors. Each channel case applies the channel once with a generator seeded at 5, then
 * checks both the resulting amplitudes and that exactly one draw was consumed. Separate tests pin
 * how amplitude damping behaves for rates outside [0, 1].
 */
#include "palvek/noise.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "palvek/xoshiro.hpp"

namespace palvek {
namespace {

using State = std::vector<Complex>;

TEST(Xoshiro, SeedsFromSplitMix64AndDrawsPlusPlus) {
    // SplitMix64 started at 0 gives e220a8397b1dcdaf, 6e789e6aa1b965f4,
    // 06c45d188009454f, f88bb8a8724c81ec; the first ++ output is
    // rotl(s0 + s3, 23) + s0 of those.
    Xoshiro256pp rng(0);
    // Pins the first output for seed 0; two generators from the same seed then agree over 100
    // draws.
    EXPECT_EQ(rng.next(), 5987356902031041503ULL);
    Xoshiro256pp a(7), b(7);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(a.next(), b.next());
}

// The generator state after `draws` draws from seed 5.
Xoshiro256pp advanced(int draws) {
    // Returned by value; the copy carries the advanced state.
    Xoshiro256pp rng(5);
    for (int k = 0; k < draws; ++k) rng.next();
    return rng;
}

struct ChannelCase {
    const char* name;
    NoiseChannel channel;
    State before;
    std::uint64_t qubit;
    State after;
};

class ChannelSamples : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelSamples, ChangeTheStateAndDrawOnce) {
    const ChannelCase& c = GetParam();
    State state = c.before;
    Xoshiro256pp rng(5);
    c.channel.apply(state, c.qubit, rng);
    EXPECT_EQ(state, c.after);
    Xoshiro256pp once = advanced(1);
    // After apply, the next draw must equal the second draw of a fresh seed-5 generator, so apply
    // used exactly one.
    EXPECT_EQ(rng.next(), once.next());
}

constexpr auto kDep = NoiseChannel::Kind::Depolarizing;
constexpr auto kDamp = NoiseChannel::Kind::AmplitudeDamping;

// Qubit 1 of the two-qubit state is bit 1 of the index, so the flip takes index 0 to index 2.
// Damping at rate 1 moves |1> fully to |0> and leaves |0> alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelSamples,
    ::testing::Values(
        ChannelCase{"depolarizing_zero_keeps_the_state", {kDep, 0.0}, {{0.6, 0}, {0, 0.8}}, 0, {{0.6, 0}, {0, 0.8}}},
        // p = 3 puts every draw below p/3 = 1: always X, through the kernel's arithmetic.
        ChannelCase{"depolarizing_above_one_always_flips", {kDep, 3.0}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}}, 1,
                    {{0, 0}, {0, 0}, {1, 0}, {0, 0}}},
        ChannelCase{"damping_one_on_excited_decays", {kDamp, 1.0}, {{0, 0}, {1, 0}}, 0, {{1, 0}, {0, 0}}},
        ChannelCase{"damping_on_ground_changes_nothing", {kDamp, 1.0}, {{1, 0}, {0, 0}}, 0, {{1, 0}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AmplitudeDamping, RateAboveOneWithoutJumpLeavesNotANumber) {
    State state{{1, 0}, {0, 0}};
    Xoshiro256pp rng(5);
    NoiseChannel{kDamp, 2.0}.apply(state, 0, rng);
    // Amplitude 0 stays exactly 1, while both parts of amplitude 1, which started at zero, become
    // NaN.
    EXPECT_EQ(state[0], (Complex{1, 0}));
    EXPECT_TRUE(std::isnan(state[1].re));
    EXPECT_TRUE(std::isnan(state[1].im));
}

TEST(AmplitudeDamping, NegativeRateNeverJumpsAndRenormalises) {
    State state{{0.6, 0}, {0.8, 0}};
    Xoshiro256pp rng(5);
    NoiseChannel{kDamp, -1.0}.apply(state, 0, rng);
    // Rate -1 scales amplitude 1 by √2: 0.8·√2 ≈ 1.131 and norm = √(0.36 + 1.28) ≈ 1.281, giving
    // about 0.468 and 0.883. The comparison is exact, so the kernel must compute in this order.
    const double grown = 0.8 * std::sqrt(2.0);
    const double norm = std::sqrt(0.6 * 0.6 + grown * grown);
    EXPECT_EQ(state[0].re, 0.6 / norm);
    EXPECT_EQ(state[1].re, grown / norm);
}

}  // namespace
}  // namespace palvek

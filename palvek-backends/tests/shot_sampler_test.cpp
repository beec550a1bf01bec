/*
 * Checks the shot sampler. A parameterised suite compares sample_counts, over three seeds, with a
 * plain reading that builds cumulative probabilities, steps a multiply-add generator once per shot
 * and binary-searches each draw. Fixed tests then pin worked draws, zero shots, a single
 * amplitude, ties between sums, zero-probability states, draws beyond the total, and the order of
 * keys. seed_for_first_state inverts the generator step so that a test can choose its first draw
 * exactly. A second suite checks how bitstring_key writes an index at a given width.
 */
#include "palvek/shot_sampler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace palvek {
namespace {

// The sampler read plainly: the table of cumulative sums, and for every shot
// in turn one generator step and a binary search.
Counts plain_sample_counts(const std::vector<Complex>& amps, std::uint64_t shots, std::uint64_t seed) {
    std::vector<double> sums(amps.size());
    double running = 0.0;
    for (std::size_t i = 0; i < amps.size(); ++i) {
        // Cumulative sums of |amplitude|² with no normalisation, so the last sum is the total
        // probability, which the cases below put under one, over one, or make NaN.
        running = running + (amps[i].re * amps[i].re + amps[i].im * amps[i].im);
        sums[i] = running;
    }
    std::vector<std::uint64_t> per_index(amps.size());
    std::uint64_t x = seed;
    for (std::uint64_t shot = 0; shot < shots; ++shot) {
        // One multiply-add step modulo 2^64 is taken before each draw, so a seed's first draw
        // comes from the state seed·a + c and not from the seed itself; seed_for_first_state
        // relies on this order.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // lower_bound gives the first index whose sum is at least the draw, so a draw equal to a
        // sum picks the earliest index holding it, and zero-probability indices after that index
        // are never chosen.
        const std::size_t below = std::lower_bound(sums.begin(), sums.end(), unit_interval(x)) - sums.begin();
        // A draw above the total leaves lower_bound at the end, and the clamp moves it to the last
        // index: with a total of 0.01, a draw of 0.5 counts under index 3.
        ++per_index[std::min(below, sums.size() - 1)];
    }
    Counts counts;
    for (std::size_t i = 0; i < amps.size(); ++i) {
        // Only indices drawn at least once get an entry, in ascending index order; the key width
        // is log2 of a power-of-two amplitude count, and 0 for a single amplitude.
        if (per_index[i] != 0) counts.emplace_back(bitstring_key(i, std::countr_zero(amps.size())), per_index[i]);
    }
    return counts;
}

struct SamplerCase {
    const char* name;
    std::vector<Complex> amps;
    std::uint64_t shots;
};

std::vector<Complex> random_amplitudes(std::size_t count, double scale) {
    // A fixed seed, so every case sees the same amplitudes on every run.
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> dist(-scale, scale);
    std::vector<Complex> amps(count);
    for (Complex& a : amps) a = {dist(gen), dist(gen)};
    return amps;
}

std::vector<Complex> with_nan_from(std::vector<Complex> amps, std::size_t first) {
    for (std::size_t i = first; i < amps.size(); ++i) amps[i].re = std::numeric_limits<double>::quiet_NaN();
    return amps;
}

class SamplerAgainstPlainReading : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(SamplerAgainstPlainReading, GivesTheSameCounts) {
    const SamplerCase& c = GetParam();
    // The all-ones seed makes the very first step wrap around 2^64.
    for (std::uint64_t seed : {0ULL, 7ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        EXPECT_EQ(sample_counts(c.amps, c.shots, seed), plain_sample_counts(c.amps, c.shots, seed)) << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplerAgainstPlainReading,
    ::testing::Values(SamplerCase{"many_states_few_shots", random_amplitudes(4096, 0.02), 1000},
                      SamplerCase{"more_shots_than_states", random_amplitudes(16, 0.25), 5000},
                      SamplerCase{"total_below_one", random_amplitudes(64, 0.01), 700},
                      SamplerCase{"total_above_one", random_amplitudes(64, 0.3), 700},
                      SamplerCase{"nan_from_the_middle", with_nan_from(random_amplitudes(64, 0.1), 20), 500},
                      // More draws than one sorted batch holds.
                      SamplerCase{"several_batches", random_amplitudes(8, 0.35), (std::uint64_t{1} << 20) + 3}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr double kH = 0.7071067811865476;

TEST(ShotSampler, WorkedExampleAfterHadamard) {
    const std::vector<Complex> amps{{kH, 0.0}, {kH, 0.0}};
    const Counts expected{{"0", 2}, {"1", 1}};
    // With seed 0 the first state is the added constant, whose draw of 0.0782… (pinned below) lies
    // under the first sum kH² ≈ 0.5, so the first shot counts under "0"; of the three draws pinned
    // below, two lie under 0.5 and one above.
    EXPECT_EQ(sample_counts(amps, 3, 0), expected);
}

TEST(ShotSampler, WorkedExampleDrawsAreExact) {
    // Compared exactly rather than within a tolerance, so any change in how unit_interval turns a
    // state into a double shows up here.
    EXPECT_EQ(unit_interval(1442695040888963407ULL), 0.07820865487829387);
    EXPECT_EQ(unit_interval(1876011003808476466ULL), 0.10169876029679303);
    EXPECT_EQ(unit_interval(11166244414315200793ULL), 0.6053233226252335);
}

TEST(ShotSampler, ZeroShotsGiveNoCounts) {
    const std::vector<Complex> amps{{1.0, 0.0}, {0.0, 0.0}};
    // No shots give no entries at all, not keys with a count of zero.
    EXPECT_TRUE(sample_counts(amps, 0, 7).empty());
}

TEST(ShotSampler, ZeroQubitsCountUnderZero) {
    const std::vector<Complex> amps{{1.0, 0.0}};
    const Counts expected{{"0", 50}};
    // A single amplitude gives width 0, which bitstring_key still writes as "0".
    EXPECT_EQ(sample_counts(amps, 50, 3), expected);
}

TEST(ShotSampler, DrawsAboveTheTotalLandOnTheLastIndex) {
    // Total probability 0.01: nearly every draw lies above it.
    const std::vector<Complex> amps{{0.1, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    // Every sum is 0.01: draws up to 0.01 select index 0, and all larger draws run off the end and
    // are clamped to index 3, so indices 1 and 2 never appear.
    const Counts counts = sample_counts(amps, 1000, 11);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].first, "00");
    EXPECT_EQ(counts[1].first, "11");
    EXPECT_EQ(counts[0].second + counts[1].second, 1000u);
    // If the draws spread evenly, about 99% of 1000 exceed 0.01, well over 950.
    EXPECT_GT(counts[1].second, 950u);
}

TEST(ShotSampler, ZeroProbabilityStatesAreNeverDrawn) {
    const std::vector<Complex> amps{{0.0, 0.0}, {0.0, 0.6}, {0.0, 0.0}, {0.8, 0.0}};
    // Probabilities 0, 0.36, 0, 0.64 give sums 0, 0.36, 0.36, 1.0. Index 2 ties with index 1, so
    // lower_bound never reaches it, and index 0 needs a draw of exactly 0.
    const Counts counts = sample_counts(amps, 500, 99);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].first, "01");
    EXPECT_EQ(counts[1].first, "11");
}

TEST(ShotSampler, CountsAscendAndRepeatForTheSameSeed) {
    // Each of the eight amplitudes has probability about 1/8, so 4000 shots reach every key.
    std::vector<Complex> amps(8, Complex{0.3535533905932738, 0.0});
    const Counts first = sample_counts(amps, 4000, 5);
    EXPECT_EQ(first, sample_counts(amps, 4000, 5));
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        total += first[i].second;
        if (i > 0) {
            EXPECT_LT(first[i - 1].first, first[i].first);
        }
    }
    EXPECT_EQ(total, 4000u);
    EXPECT_EQ(first.size(), 8u);
}

// The seed whose first generator state is `state`: the generator step inverted,
// so that a test can place its first draw exactly.
std::uint64_t seed_for_first_state(std::uint64_t state) {
    const std::uint64_t a = 6364136223846793005ULL;
    std::uint64_t inverse = a;  // Newton's iteration doubles the correct low bits each step
    // a is odd, so a·a ≡ 1 mod 8 and the start is right in its 3 low bits; six doublings give 192
    // ≥ 64 bits, which is the full inverse modulo 2^64.
    for (int k = 0; k < 6; ++k) inverse *= 2 - a * inverse;
    // Solves state = seed·a + c modulo 2^64 for seed.
    return (state - 1442695040888963407ULL) * inverse;
}

TEST(ShotSampler, DrawEqualToASumSelectsTheFirstIndexWithIt) {
    // u = 0.25 equals the sums of indices 0 and 1 (index 1 has probability 0).
    const std::vector<Complex> amps{{0.5, 0.0}, {0.0, 0.0}, {0.0, 0.5}, {0.5, 0.5}};
    // lower_bound stops at the first sum not below the draw, which is index 0, so index 1, tied
    // with it, is passed over.
    const std::uint64_t seed = seed_for_first_state(std::uint64_t{1} << 62);
    const Counts expected{{"00", 1}};
    EXPECT_EQ(sample_counts(amps, 1, seed), expected);
}

TEST(ShotSampler, DrawOfZeroSelectsIndexZeroEvenWithoutProbability) {
    const std::vector<Complex> amps{{0.0, 0.0}, {1.0, 0.0}};
    const Counts expected{{"0", 1}};
    // State 0 draws 0, and sums[0] = 0 is not below it, so lower_bound returns index 0 even though
    // its probability is 0.
    EXPECT_EQ(sample_counts(amps, 1, seed_for_first_state(0)), expected);
}

struct KeyCase {
    std::uint64_t index;
    std::uint64_t width;
    const char* key;
};

class BitstringKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BitstringKey, WritesMostSignificantFirst) {
    // The width counts characters, and the index is left-padded with zeros: 5 at width 6 is
    // "000101", while width 0 still yields "0".
    EXPECT_EQ(bitstring_key(GetParam().index, GetParam().width), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Keys, BitstringKey,
                         ::testing::Values(KeyCase{0, 0, "0"}, KeyCase{0, 1, "0"}, KeyCase{1, 1, "1"},
                                           KeyCase{1, 2, "01"}, KeyCase{4, 3, "100"},
                                           KeyCase{5, 6, "000101"}));

}  // namespace
}  // namespace palvek

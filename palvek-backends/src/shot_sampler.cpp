#include "palvek/shot_sampler.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace palvek {
namespace {

// Knuth's MMIX constants.
constexpr std::uint64_t kLcgMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kLcgIncrement = 1442695040888963407ULL;

std::vector<double> cumulative_probabilities(std::span<const Complex> amplitudes) {
    std::vector<double> sums(amplitudes.size());
    double running = 0.0;
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const Complex& a = amplitudes[i];
        running = running + (a.re * a.re + a.im * a.im);
        sums[i] = running;
    }
    return sums;
}

// Builds the keys in index order, which is ascending key order since every
// key has the same width.
Counts counts_by_key(const std::vector<std::uint64_t>& per_index, std::uint64_t width) {
    Counts counts;
    for (std::size_t i = 0; i < per_index.size(); ++i) {
        if (per_index[i] != 0) counts.emplace_back(bitstring_key(i, width), per_index[i]);
    }
    return counts;
}

}  // namespace

std::string bitstring_key(std::uint64_t index, std::uint64_t width) {
    if (width == 0) return "0";
    std::string key(width, '0');
    for (std::uint64_t k = 0; k < width && k < 64; ++k) {
        if ((index >> k) & 1U) key[width - 1 - k] = '1';
    }
    return key;
}

Counts sample_counts(std::span<const Complex> amplitudes, std::uint64_t shots, std::uint64_t seed) {
    if (shots == 0) return {};
    const std::uint64_t width = std::countr_zero(amplitudes.size());
    const std::vector<double> sums = cumulative_probabilities(amplitudes);
    std::vector<std::uint64_t> per_index(amplitudes.size(), 0);
    std::uint64_t state = seed;
    for (std::uint64_t shot = 0; shot < shots; ++shot) {
        state = state * kLcgMultiplier + kLcgIncrement;
        const double u = unit_interval(state);
        // The sums only grow (a NaN, once reached, persists to the end), so the
        // sums below u form a prefix and a binary search counts them.
        const std::size_t below = std::lower_bound(sums.begin(), sums.end(), u) - sums.begin();
        ++per_index[std::min(below, sums.size() - 1)];
    }
    return counts_by_key(per_index, width);
}

}  // namespace palvek

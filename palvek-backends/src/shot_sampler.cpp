#include "palvek/shot_sampler.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <vector>

namespace palvek {
namespace {

// Knuth's MMIX constants.
constexpr std::uint64_t kLcgMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kLcgIncrement = 1442695040888963407ULL;

double probability(const Complex& a) { return a.re * a.re + a.im * a.im; }

// Draws are sorted in batches of this many, so that memory stays bounded
// whatever the shot count.
constexpr std::uint64_t kDrawBatch = std::uint64_t{1} << 20;

// Adds to `per_index` the index of each draw: the number of cumulative sums
// below it, at most the last index. A draw only counts how many sums lie
// below it, so the draws can be taken in increasing order: the count then
// only grows, and one walk that adds each probability to the running sum as
// it goes serves them all, stopping at the largest draw instead of summing the
// whole state. The sums are exactly those of a full pass (the same additions
// in the same order), and a NaN sum compares as not below, as it did in a
// binary search over them.
void count_draws(std::span<const Complex> amplitudes, std::vector<double>& u,
                 std::map<std::uint64_t, std::uint64_t>& per_index) {
    std::sort(u.begin(), u.end());
    const std::size_t dim = amplitudes.size();
    std::size_t below = 0;                                // sums known to lie below the draw
    double running = 0.0 + probability(amplitudes[0]);  // the sum through index `below`
    for (const double draw : u) {
        while (below < dim && running < draw) {
            ++below;
            if (below < dim) running = running + probability(amplitudes[below]);
        }
        ++per_index[std::min(below, dim - 1)];
    }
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
    std::map<std::uint64_t, std::uint64_t> per_index;
    std::vector<double> u;
    std::uint64_t state = seed;
    for (std::uint64_t done = 0; done < shots;) {
        u.resize(std::min(shots - done, kDrawBatch));
        for (double& draw : u) {
            state = state * kLcgMultiplier + kLcgIncrement;
            draw = unit_interval(state);
        }
        count_draws(amplitudes, u, per_index);
        done += u.size();
    }
    // Every key has the same width, so index order is ascending key order.
    const std::uint64_t width = std::countr_zero(amplitudes.size());
    Counts counts;
    for (const auto& [index, count] : per_index) counts.emplace_back(bitstring_key(index, width), count);
    return counts;
}

}  // namespace palvek

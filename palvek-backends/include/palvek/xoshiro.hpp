#pragma once

#include <bit>
#include <cstdint>

#include "palvek/shot_sampler.hpp"

namespace palvek {

// xoshiro256++, its four state words the first four outputs of SplitMix64
// started at the seed. One generator serves a whole noisy run, so the order of
// draws is part of the results.
class Xoshiro256pp {
public:
    explicit Xoshiro256pp(std::uint64_t seed) {
        for (std::uint64_t k = 1; k <= 4; ++k) {
            std::uint64_t z = seed + k * 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            s_[k - 1] = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = std::rotl(s_[0] + s_[3], 23) + s_[0];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }

    // A uniform double in [0, 1).
    double uniform() { return unit_interval(next()); }

private:
    std::uint64_t s_[4];
};

}  // namespace palvek

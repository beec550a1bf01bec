#pragma once

#include <bit>
#include <cstdint>

namespace palvek {

constexpr std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

// The basis indices whose bits in `ones` are all 1 and whose bits in `zeros`
// are all 0. A repeated qubit simply names the same bit twice; a bit asked to
// be both 1 and 0 matches nothing.
struct BitPattern {
    std::uint64_t ones = 0;
    std::uint64_t zeros = 0;

    constexpr bool satisfiable() const { return (ones & zeros) == 0; }
    constexpr std::uint64_t fixed() const { return ones | zeros; }
};

// The k-th index, in increasing order, whose bits in `fixed` are all 0: a zero
// is inserted into k at each fixed position, lowest first.
constexpr std::uint64_t insert_zero_bits(std::uint64_t k, std::uint64_t fixed) {
    for (; fixed != 0; fixed &= fixed - 1) {
        const std::uint64_t below = (fixed & (~fixed + 1)) - 1;
        k = ((k & ~below) << 1) | (k & below);
    }
    return k;
}

// Calls visit(i) for every index i below dim that matches the pattern, in
// increasing order, without looking at any index that does not match. Below the
// lowest fixed bit the matching indices are consecutive, so the inner loop
// walks memory contiguously. Every fixed bit must lie below dim.
template <class Visit>
void for_each_matching(std::uint64_t dim, BitPattern pattern, Visit&& visit) {
    if (!pattern.satisfiable()) return;
    const std::uint64_t fixed = pattern.fixed();
    const std::uint64_t run = fixed == 0 ? dim : (fixed & (~fixed + 1));
    const std::uint64_t count = dim >> std::popcount(fixed);
    for (std::uint64_t k = 0; k < count; k += run) {
        const std::uint64_t base = insert_zero_bits(k, fixed) | pattern.ones;
        for (std::uint64_t j = 0; j < run; ++j) visit(base + j);
    }
}

}  // namespace palvek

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

// Calls visit_run(first, length) for every maximal run of consecutive indices
// below dim that match the pattern, in increasing order, without looking at
// any index that does not match. Runs are as long as the lowest fixed bit's
// value (all of dim when nothing is fixed). Every fixed bit must lie below dim.
template <class VisitRun>
void for_each_matching_run(std::uint64_t dim, BitPattern pattern, VisitRun&& visit_run) {
    if (!pattern.satisfiable()) return;
    const std::uint64_t fixed = pattern.fixed();
    const std::uint64_t run = fixed == 0 ? dim : (fixed & (~fixed + 1));
    const std::uint64_t count = dim >> std::popcount(fixed);
    for (std::uint64_t k = 0; k < count; k += run) visit_run(insert_zero_bits(k, fixed) | pattern.ones, run);
}

// Calls visit(i) for every index i below dim that matches the pattern, in
// increasing order; the inner loop walks each run contiguously.
template <class Visit>
void for_each_matching(std::uint64_t dim, BitPattern pattern, Visit&& visit) {
    for_each_matching_run(dim, pattern, [&](std::uint64_t first, std::uint64_t length) {
        for (std::uint64_t j = 0; j < length; ++j) visit(first + j);
    });
}

}  // namespace palvek

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace palvek {

// The set of basis indices whose bits at a few positions hold fixed values.
// Kernels walk exactly these indices, in increasing order, instead of testing
// every index of the state: the free bits are counted up and the fixed bits
// inserted between them.
//
// Asking the same position for both values leaves the set empty, which is what
// a gate with a repeated qubit (a control that is also its target, a swap of a
// qubit with itself) must touch. Positions must lie below the state's width.
class FixedBits {
public:
    // Requires `position` to hold `one`. At most four distinct positions.
    FixedBits& fix(std::uint64_t position, bool one) {
        const std::uint64_t bit = std::uint64_t{1} << position;
        if ((mask_ & bit) != 0) {
            if (((value_ & bit) != 0) != one) contradictory_ = true;
            return *this;
        }
        mask_ |= bit;
        if (one) value_ |= bit;
        // Keep the positions ascending: insert from the top.
        unsigned k = count_++;
        for (; k > 0 && positions_[k - 1] > position; --k) positions_[k] = positions_[k - 1];
        positions_[k] = position;
        return *this;
    }

    bool empty() const { return contradictory_; }

    // The runs of the set below dim: indices first, first + step, ...,
    // first + (run - 1)·step. A run spans the free bits from the lowest one up
    // to the next fixed bit, so a kernel's inner loop is a plain (and, unless
    // bit 0 is fixed, contiguous) loop without tests. The runs start at
    // run_start(r) for r = 0, run, 2·run, ... below `count`.
    struct Runs {
        std::uint64_t count;  // indices in the set
        std::uint64_t run;    // indices per run
        std::uint64_t step;
    };

    Runs runs(std::uint64_t dim) const {
        if (contradictory_ || count_ == 0) return {0, 1, 1};
        const std::uint64_t free_count = dim >> count_;
        const unsigned lowest_free = static_cast<unsigned>(std::countr_one(mask_));
        const std::uint64_t above = mask_ >> lowest_free;
        const std::uint64_t run_bits = above == 0 ? 64 : static_cast<unsigned>(std::countr_zero(above));
        const std::uint64_t run = run_bits >= 64 ? free_count : std::min(free_count, std::uint64_t{1} << run_bits);
        return {free_count, run, std::uint64_t{1} << lowest_free};
    }

    // Spreads the free-bit counter r over the free positions and sets the
    // fixed ones.
    std::uint64_t run_start(std::uint64_t r) const {
        for (unsigned k = 0; k < count_; ++k) {
            const std::uint64_t low = (std::uint64_t{1} << positions_[k]) - 1;
            r = ((r & ~low) << 1) | (r & low);
        }
        return r | value_;
    }

    // Calls body(first, length, step) for each run, in increasing order.
    template <class Body>
    void for_each_run(std::uint64_t dim, Body&& body) const {
        const Runs shape = runs(dim);
        for (std::uint64_t r = 0; r < shape.count; r += shape.run) body(run_start(r), shape.run, shape.step);
    }

private:
    std::uint64_t mask_ = 0;
    std::uint64_t value_ = 0;
    std::array<std::uint64_t, 4> positions_{};
    unsigned count_ = 0;
    bool contradictory_ = false;
};

}  // namespace palvek

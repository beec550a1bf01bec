#pragma once

#include <cstddef>

namespace palvek {

// Raw memory for a list of values that may be moved as bytes, grown without
// copying where the system allows it.
//
// Small blocks come from malloc and grow with realloc. From kLargeBlock bytes
// on, a block is a mapping of its own, aligned to and sized in 2 MiB huge
// pages and advised to use them, and grows by remapping its pages: a list of
// millions of values is neither copied on growth nor faulted in again page by
// page (a 4 KiB fault costs microseconds on a virtual machine). The last
// large block given back is kept, its pages left for the system to reclaim
// under memory pressure, for the next list that outgrows malloc: building one
// large circuit after another then faults no fresh page.
struct GrowableBlock {
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
    // A larger block given back goes straight to the system.
    static constexpr std::size_t kMaxKept = std::size_t{256} << 20;

    void* data = nullptr;
    std::size_t bytes = 0;  // what the block holds, at least what was asked for

    // A block of at least `bytes` (more than this one holds) holding this
    // one's first `used` bytes; this block is then gone. Throws
    // std::bad_alloc, leaving this block as it was.
    GrowableBlock grown(std::size_t used, std::size_t bytes) const;

    // Gives the block back.
    void release() const noexcept;
};

}  // namespace palvek

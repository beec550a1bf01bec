#pragma once

#include <cstddef>

namespace palvek {

// Raw memory for a list of values that may be moved as bytes, grown without
// copying where the system allows it.
//
// Small blocks come from malloc and grow with realloc. From kLargeBlock bytes
// on, a block is its own mapping, aligned to and sized in 2 MiB huge pages and
// advised to use them, and grows by remapping its pages: a list of millions of
// values is then neither copied on growth nor faulted in again page by page
// (each 4 KiB fault costs microseconds on a virtual machine).
class GrowableBlock {
public:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

    // The bytes a block asked for `bytes` really holds; at least `bytes`.
    static std::size_t usable_bytes(std::size_t bytes) noexcept;

    // Moves the first `used` bytes of `block` (of `old_bytes`, as returned by
    // usable_bytes; null when 0) into a block of usable_bytes(new_bytes) and
    // returns it; `block` is then gone. Throws std::bad_alloc, leaving
    // `block` as it was.
    static void* resize(void* block, std::size_t old_bytes, std::size_t used, std::size_t new_bytes);

    // Returns a block of `bytes` (as returned by usable_bytes) to the system.
    static void release(void* block, std::size_t bytes) noexcept;
};

}  // namespace palvek

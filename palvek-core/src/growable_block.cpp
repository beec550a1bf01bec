/*
 * Supplies the storage behind GrowableBlock. Blocks below kLargeBlock live in malloc memory. On
 * Linux, larger ones are mapped at huge-page-aligned addresses and grown with mremap, which moves
 * pages rather than copying bytes. One large block, once released and no bigger than kMaxKept, is
 * kept in a mutex-guarded process-wide slot, and the next large mapping reuses it. Without mremap,
 * large blocks fall back to malloc and realloc.
 */
#include "palvek/growable_block.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
// Left undefined elsewhere; the #if below then reads it as 0 and picks the malloc fallback.
#define PALVEK_HAS_MREMAP 1
#endif

namespace palvek {
namespace {

// Both grown() and release() branch on this test, so a block's recorded bytes decide how it is
// freed.
bool is_large(std::size_t bytes) noexcept { return bytes >= GrowableBlock::kLargeBlock; }

#if PALVEK_HAS_MREMAP

std::size_t whole_huge_pages(std::size_t bytes) noexcept {
    // Rounds up with a mask, which relies on kHugePage being a power of two. With a page of 8, 13
    // becomes 16.
    return (bytes + GrowableBlock::kHugePage - 1) & ~(GrowableBlock::kHugePage - 1);
}

// An address range of `bytes` that starts on a huge-page boundary, reserved
// without access; nullptr when the system has no room.
void* reserve_aligned(std::size_t bytes) noexcept {
    // One extra page guarantees an aligned start inside. PROT_NONE with MAP_NORESERVE commits no
    // memory.
    const std::size_t padded = bytes + GrowableBlock::kHugePage;
    void* area = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + GrowableBlock::kHugePage - 1) & ~(GrowableBlock::kHugePage - 1);
    // With a page of 8, start 3 and 16 bytes: padded is 24 and aligned is 8. Units 3 to 8 are
    // trimmed, and so is the tail from 24 to 27.
    if (aligned > start) munmap(area, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    const std::uintptr_t end = start + padded;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    return reinterpret_cast<void*>(aligned);
}

// Grows a large block in place when the addresses after it are free, else
// moves its pages (not their bytes) to a fresh aligned range.
GrowableBlock remap_large(GrowableBlock block, std::size_t bytes) noexcept {
    bytes = whole_huge_pages(bytes);
    // Flags 0 grows only in place, so this fails when the following addresses are taken.
    void* grown = mremap(block.data, block.bytes, bytes, 0);
    if (grown == MAP_FAILED) {
        void* range = reserve_aligned(bytes);
        if (!range) return {};
        // MREMAP_FIXED lands on the reserved range, keeping the huge-page alignment.
        grown = mremap(block.data, block.bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, range);
        if (grown == MAP_FAILED) {
            munmap(range, bytes);
            // On every failure the original mapping is left intact.
            return {};
        }
    }
    madvise(grown, bytes, MADV_HUGEPAGE);
    return {grown, bytes};
}

// The large block last given back, if any.
class KeptBlock {
public:
    // Empties the slot, so only one caller receives the kept block.
    GrowableBlock take() noexcept {
        const std::lock_guard lock(mutex_);
        const GrowableBlock block = kept_;
        kept_ = {};
        return block;
    }

    void give(GrowableBlock block) noexcept {
        if (block.bytes <= GrowableBlock::kMaxKept) {
            // The contents are dead: the system may take the pages back
            // rather than swap them, and a page it took reads as zero.
            madvise(block.data, block.bytes, MADV_FREE);
            const std::lock_guard lock(mutex_);
            // The previously kept block is swapped out and unmapped below.
            std::swap(block, kept_);
        }
        if (block.data) munmap(block.data, block.bytes);
    }

private:
    std::mutex mutex_;
    GrowableBlock kept_;
};

KeptBlock kept_block;

GrowableBlock map_large(std::size_t bytes) noexcept {
    if (GrowableBlock kept = kept_block.take(); kept.data) {
        // A kept block may be larger than asked, and its contents are not cleared.
        if (kept.bytes >= bytes) return kept;
        GrowableBlock grown = remap_large(kept, bytes);
        if (grown.data) return grown;
        munmap(kept.data, kept.bytes);
    }
    bytes = whole_huge_pages(bytes);
    void* range = reserve_aligned(bytes);
    if (!range) return {};
    // MAP_FIXED replaces the inaccessible reservation with a writable mapping at the same aligned
    // address.
    void* block = mmap(range, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (block == MAP_FAILED) {
        munmap(range, bytes);
        return {};
    }
    madvise(block, bytes, MADV_HUGEPAGE);
    return {block, bytes};
}

void release_large(GrowableBlock block) noexcept { kept_block.give(block); }

#else

// Sizes are not rounded here.
GrowableBlock map_large(std::size_t bytes) noexcept { return {std::malloc(bytes), bytes}; }
GrowableBlock remap_large(GrowableBlock block, std::size_t bytes) noexcept {
    return {std::realloc(block.data, bytes), bytes};
}
void release_large(GrowableBlock block) noexcept { std::free(block.data); }

#endif

}  // namespace

// Copies only `used` bytes when moving from malloc memory into a new large mapping. If allocation
// fails, the current memory stays valid and std::bad_alloc is thrown.
GrowableBlock GrowableBlock::grown(std::size_t used, std::size_t new_bytes) const {
    GrowableBlock block;
    if (!is_large(new_bytes)) {
        // realloc of a null pointer allocates, so the first block also takes this path.
        block = {std::realloc(data, new_bytes), new_bytes};
    } else if (data && is_large(bytes)) {
        block = remap_large(*this, new_bytes);
    } else {
        block = map_large(new_bytes);
        if (block.data && data) {
            std::memcpy(block.data, data, used);
            std::free(data);
        }
    }
    if (!block.data) throw std::bad_alloc();
    return block;
}

void GrowableBlock::release() const noexcept {
    if (!data) return;
    // A large block may be kept for reuse rather than unmapped.
    if (is_large(bytes)) release_large(*this);
    else std::free(data);
}

}  // namespace palvek

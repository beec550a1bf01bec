#include "palvek/growable_block.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#define PALVEK_HAS_MREMAP 1
#endif

namespace palvek {
namespace {

bool is_large(std::size_t bytes) noexcept { return bytes >= GrowableBlock::kLargeBlock; }

#if PALVEK_HAS_MREMAP

std::size_t whole_huge_pages(std::size_t bytes) noexcept {
    return (bytes + GrowableBlock::kHugePage - 1) & ~(GrowableBlock::kHugePage - 1);
}

// An address range of `bytes` that starts on a huge-page boundary, reserved
// without access; nullptr when the system has no room.
void* reserve_aligned(std::size_t bytes) noexcept {
    const std::size_t padded = bytes + GrowableBlock::kHugePage;
    void* area = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + GrowableBlock::kHugePage - 1) & ~(GrowableBlock::kHugePage - 1);
    if (aligned > start) munmap(area, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    const std::uintptr_t end = start + padded;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    return reinterpret_cast<void*>(aligned);
}

void* map_large(std::size_t bytes) noexcept {
    void* range = reserve_aligned(bytes);
    if (!range) return nullptr;
    void* block = mmap(range, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (block == MAP_FAILED) {
        munmap(range, bytes);
        return nullptr;
    }
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

// Grows a large block in place when the addresses after it are free, else
// moves its pages (not their bytes) to a fresh aligned range.
void* remap_large(void* block, std::size_t old_bytes, std::size_t new_bytes) noexcept {
    void* grown = mremap(block, old_bytes, new_bytes, 0);
    if (grown == MAP_FAILED) {
        void* range = reserve_aligned(new_bytes);
        if (!range) return nullptr;
        grown = mremap(block, old_bytes, new_bytes, MREMAP_MAYMOVE | MREMAP_FIXED, range);
        if (grown == MAP_FAILED) {
            munmap(range, new_bytes);
            return nullptr;
        }
    }
    madvise(grown, new_bytes, MADV_HUGEPAGE);
    return grown;
}

#else

std::size_t whole_huge_pages(std::size_t bytes) noexcept { return bytes; }
void* map_large(std::size_t bytes) noexcept { return std::malloc(bytes); }
void* remap_large(void* block, std::size_t, std::size_t new_bytes) noexcept { return std::realloc(block, new_bytes); }

#endif

void release_large(void* block, std::size_t bytes) noexcept {
#if PALVEK_HAS_MREMAP
    munmap(block, bytes);
#else
    (void)bytes;
    std::free(block);
#endif
}

}  // namespace

std::size_t GrowableBlock::usable_bytes(std::size_t bytes) noexcept {
    return is_large(bytes) ? whole_huge_pages(bytes) : bytes;
}

void* GrowableBlock::resize(void* block, std::size_t old_bytes, std::size_t used, std::size_t new_bytes) {
    new_bytes = usable_bytes(new_bytes);
    void* resized = nullptr;
    if (!is_large(new_bytes)) {
        resized = std::realloc(block, new_bytes);
    } else if (block && is_large(old_bytes)) {
        resized = remap_large(block, old_bytes, new_bytes);
    } else {
        resized = map_large(new_bytes);
        if (resized && block) {
            std::memcpy(resized, block, used);
            std::free(block);
        }
    }
    if (!resized) throw std::bad_alloc();
    return resized;
}

void GrowableBlock::release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (is_large(bytes)) release_large(block, bytes);
    else std::free(block);
}

}  // namespace palvek

#pragma once

// The stack left to the calling thread, so that a pass that recurses once
// per level of nested input can refuse input nested deeper than the stack
// allows instead of running off its end. Python lets every thread choose its
// stack size, down to 64 KiB, so a fixed depth bound alone cannot be safe.
// Shared by both readers.

#include <cstddef>
#include <cstdint>

namespace palvek {

class StackBudget {
public:
    // Kept back below the last check for the work that does not recurse: a
    // leaf of the pass, the library calls it makes, the text of an error.
    static constexpr std::size_t kReserve = std::size_t{16} << 10;
    // Stack a pass may use below the frame that made the budget before the
    // bounds are read. Reading them costs a system call, and on the main
    // thread a read of the process's memory map (tens of microseconds), so
    // shallow input, nearly all of it, never pays for it.
    static constexpr std::size_t kUnchecked = std::size_t{4} << 10;

    // Notes the caller's frame; the bounds are read at most once, when first
    // needed.
    [[gnu::always_inline]] StackBudget() : entry_(frame_address()) {}

    // True while more than the reserve is left below the caller's frame. The
    // stack grows downwards on every platform this builds for.
    [[gnu::always_inline]] bool has_room() const {
        const std::uintptr_t frame = frame_address();
        return frame > entry_ - kUnchecked || frame > floor();
    }

private:
    [[gnu::always_inline]] static std::uintptr_t frame_address() {
        return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }

    // The lowest usable address plus the reserve; 0 when the bounds cannot
    // be read, so that the callers' depth bounds alone apply.
    std::uintptr_t floor() const;

    std::uintptr_t entry_;
    mutable std::uintptr_t floor_ = 0;
    mutable bool bounds_read_ = false;
};

}  // namespace palvek

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "palvek/py/python.hpp"

namespace palvek::py {

// Float objects, and tuples of them, shared between the equal items of one
// list being built. A float is immutable, so items with the same value may be
// the same object, as the interpreter's small ints are; a repeat then costs a
// reference count instead of an allocation and the fresh memory it faults in.
// The same value means the same 64-bit pattern: +0.0 and -0.0 stay two
// objects, and so do NaNs with different payloads.
//
// The pointers kept are borrowed: the list under construction owns every
// object handed out and outlives the sharing. So after a failure, when the
// caller drops what it made, the sharing must not be used again.

// Whether looking values up in a table of recent ones pays, decided afresh
// for each stretch of values. A state with nothing to share (every amplitude
// of a random circuit differs) would pay a lookup per value for nothing; so
// a probe of kProbe values that finds fewer than one hit in kWorthwhile turns
// the lookups off for the next kSkip values, after which the next probe
// starts. A table that keeps hitting stays on.
class LookupPace {
public:
    // Whether to look the next value up; counts it.
    bool look() {
        if (--left_ == 0) next_stretch();
        return looking_;
    }
    void hit() { ++hits_; }

private:
    void next_stretch() {
        looking_ = !looking_ || hits_ >= kProbe / kWorthwhile;
        left_ = looking_ ? kProbe : kSkip;
        hits_ = 0;
    }

    static constexpr std::uint32_t kProbe = 1024;
    static constexpr std::uint32_t kSkip = 15 * 1024;
    static constexpr std::uint32_t kWorthwhile = 16;

    bool looking_ = true;
    std::uint32_t left_ = kProbe;
    std::uint32_t hits_ = 0;
};

// Floats with +0.0, by far the most common value (the zeros of sparse
// states, every imaginary part of a real state), as one object, and every
// other value new.
class SharedZero {
public:
    // A new reference to a float with exactly the bits of `value`, or null
    // with the interpreter's error set.
    PyObject* make(double value) {
        if (std::bit_cast<std::uint64_t>(value) != 0) return PyFloat_FromDouble(value);
        if (!zero_) return zero_ = PyFloat_FromDouble(value);
        Py_INCREF(zero_);
        return zero_;
    }

private:
    PyObject* zero_ = nullptr;
};

// Floats with +0.0 shared, and in a small direct-mapped table the latest
// other value of each slot.
class SharedFloats {
public:
    // A new reference to a float with exactly the bits of `value`, or null
    // with the interpreter's error set.
    PyObject* make(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        if (bits == 0 || !pace_.look()) return zero_.make(value);
        Slot& slot = slots_[slot_of(bits)];
        if (slot.object && slot.bits == bits) {
            pace_.hit();
            Py_INCREF(slot.object);
            return slot.object;
        }
        PyObject* made = PyFloat_FromDouble(value);
        slot = {bits, made};
        return made;
    }

private:
    struct Slot {
        std::uint64_t bits = 0;
        PyObject* object = nullptr;  // null: empty
    };
    // 1024 slots, 16 KiB: the table stays in the first-level cache beside the
    // values streaming through.
    static constexpr unsigned kSlotBits = 10;
    // Fibonacci hashing: the top bits of the product depend on every bit of
    // the pattern, so values differing only in their last mantissa bits
    // spread over the table.
    static std::size_t slot_of(std::uint64_t bits) { return (bits * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits); }

    SharedZero zero_;
    LookupPace pace_;
    std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

// Untracked (re, im) tuples of floats: one tuple for every amplitude whose
// two patterns are +0.0, and in a small direct-mapped table the latest tuple
// of each slot, so that runs of equal amplitudes and the few values that a
// density matrix's diagonal or a state of equal magnitudes repeats are one
// tuple each. An amplitude that misses gets a new tuple, whose +0.0 parts
// (every imaginary part of a real state) are one float. Parts repeated only
// within differing amplitudes are not looked for: no realistic state gains
// by it, and a state that repeats nothing would pay two more lookups an
// amplitude.
class SharedPairs {
public:
    // A new reference to the tuple (float(re), float(im)), or null with the
    // interpreter's error set.
    PyObject* make(double re, double im) {
        const auto re_bits = std::bit_cast<std::uint64_t>(re);
        const auto im_bits = std::bit_cast<std::uint64_t>(im);
        if ((re_bits | im_bits) == 0) return zero(re, im);
        if (!pace_.look()) return make_new(re, im);
        Slot& slot = slots_[slot_of(re_bits, im_bits)];
        if (slot.object && slot.re_bits == re_bits && slot.im_bits == im_bits) {
            pace_.hit();
            Py_INCREF(slot.object);
            return slot.object;
        }
        PyObject* made = make_new(re, im);
        slot = {re_bits, im_bits, made};
        return made;
    }

private:
    struct Slot {
        std::uint64_t re_bits = 0;
        std::uint64_t im_bits = 0;
        PyObject* object = nullptr;  // null: empty
    };
    // 512 slots, 12 KiB, in the first-level cache as above.
    static constexpr unsigned kSlotBits = 9;
    // Both patterns mixed, then Fibonacci hashing as for the floats.
    static std::size_t slot_of(std::uint64_t re_bits, std::uint64_t im_bits) {
        return ((re_bits ^ (im_bits * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits);
    }

    PyObject* zero(double re, double im) {
        if (!zero_) return zero_ = make_new(re, im);
        Py_INCREF(zero_);
        return zero_;
    }
    PyObject* make_new(double re, double im);

    PyObject* zero_ = nullptr;
    SharedZero parts_;
    LookupPace pace_;
    std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

}  // namespace palvek::py

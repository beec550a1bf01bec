#pragma once

#include <cstddef>
#include <utility>

#include "palvek/py/error.hpp"

namespace palvek::py {

// Guards an instance's value against re-entrant use: 0 free, k > 0 held by k
// shared borrows, -1 held exclusively. Only Python code that an argument's own
// conversion runs can re-enter, and the interpreter lock serialises the rest,
// so a plain counter suffices.
class BorrowFlag {
public:
    bool try_share() {
        if (state_ < 0) return false;
        ++state_;
        return true;
    }
    bool try_take() {
        if (state_ != 0) return false;
        state_ = -1;
        return true;
    }
    void release_shared() { --state_; }
    void release_exclusive() { state_ = 0; }

private:
    std::ptrdiff_t state_ = 0;
};

Error already_mutably_borrowed();
Error already_borrowed();

// A borrow held until the guard goes out of scope; `Exclusive` selects the kind.
template <class Value, bool Exclusive>
class Borrow {
public:
    using Reference = std::conditional_t<Exclusive, Value&, const Value&>;

    // Takes the borrow, or gives the error the refused kind raises.
    static Result<Borrow> take(BorrowFlag& flag, Value& value) {
        if constexpr (Exclusive) {
            if (!flag.try_take()) return std::unexpected(already_borrowed());
        } else {
            if (!flag.try_share()) return std::unexpected(already_mutably_borrowed());
        }
        return Borrow(flag, value);
    }

    Borrow(Borrow&& other) noexcept
        : flag_(std::exchange(other.flag_, nullptr)), value_(other.value_) {}
    Borrow& operator=(Borrow&&) = delete;
    ~Borrow() {
        if (!flag_) return;
        if constexpr (Exclusive) flag_->release_exclusive();
        else flag_->release_shared();
    }

    Reference get() const { return *value_; }

private:
    Borrow(BorrowFlag& flag, Value& value) : flag_(&flag), value_(&value) {}
    BorrowFlag* flag_;
    Value* value_;
};

template <class Value>
using SharedBorrow = Borrow<Value, false>;
template <class Value>
using ExclusiveBorrow = Borrow<Value, true>;

}  // namespace palvek::py

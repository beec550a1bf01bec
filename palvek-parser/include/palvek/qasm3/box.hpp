#pragma once

#include <memory>
#include <utility>

namespace palvek::qasm3 {

// An owning pointer with value semantics, so recursive tree nodes can be
// copied and compared like plain values. Never empty after construction,
// only after a move.
//
// Every boxed type T provides `detach_chain_link(T&)`, found by argument
// lookup: it moves out the child that continues a chain (the left operand of
// a binary expression, the collection of an index), or gives nothing. The
// destructor follows those links in a loop, so a flat chain of any length is
// freed without one nested call per link.
template <class T>
class Box {
public:
    Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit by design
    Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
    Box(Box&&) noexcept = default;
    // The old value goes through the destructor's loop, not through
    // unique_ptr's recursive delete.
    Box& operator=(const Box& other) {
        if (this != &other) {
            auto copy = std::make_unique<T>(*other.ptr_);
            const Box old(std::move(*this));
            ptr_ = std::move(copy);
        }
        return *this;
    }
    Box& operator=(Box&& other) noexcept {
        if (this != &other) {
            const Box old(std::move(*this));
            ptr_ = std::move(other.ptr_);
        }
        return *this;
    }
    ~Box() {
        std::unique_ptr<T> link = std::move(ptr_);
        while (link) {
            std::unique_ptr<T> next = detach_chain_link(*link);
            link = std::move(next);
        }
    }

    // The node itself, leaving this box empty; for `detach_chain_link`.
    std::unique_ptr<T> release() && { return std::move(ptr_); }

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }

    friend bool operator==(const Box& a, const Box& b) { return *a.ptr_ == *b.ptr_; }

private:
    std::unique_ptr<T> ptr_;
};

}  // namespace palvek::qasm3

#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "palvek/growable_block.hpp"
#include "palvek/operation.hpp"

namespace palvek {

// A circuit's operations in application order; reads like
// std::vector<Operation>.
//
// The Python builder appends one operation per gate call, up to millions of
// them, so growth must not cost more than the append itself: operations are
// moved as bytes (no field points into its own operation), so the block
// grows by realloc, and a large one by remapping its pages (GrowableBlock),
// rather than by copying every operation into freshly faulted memory.
class OperationList {
public:
    using value_type = Operation;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Operation&;
    using const_reference = const Operation&;
    using pointer = Operation*;
    using const_pointer = const Operation*;
    using iterator = Operation*;
    using const_iterator = const Operation*;

    OperationList() noexcept = default;
    OperationList(const OperationList& other) { append_copies(other.begin(), other.end()); }
    OperationList(OperationList&& other) noexcept { take(other); }
    ~OperationList() { release(); }

    OperationList& operator=(const OperationList& other) {
        if (this != &other) {
            OperationList copy(other);
            swap(copy);
        }
        return *this;
    }
    OperationList& operator=(OperationList&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    iterator begin() noexcept { return data(); }
    const_iterator begin() const noexcept { return data(); }
    const_iterator cbegin() const noexcept { return data(); }
    iterator end() noexcept { return data() + size_; }
    const_iterator end() const noexcept { return data() + size_; }
    const_iterator cend() const noexcept { return data() + size_; }

    size_type size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_type capacity() const noexcept { return capacity_; }

    Operation* data() noexcept { return static_cast<Operation*>(block_.data); }
    const Operation* data() const noexcept { return static_cast<const Operation*>(block_.data); }
    Operation& operator[](size_type i) noexcept { return data()[i]; }
    const Operation& operator[](size_type i) const noexcept { return data()[i]; }
    Operation& front() noexcept { return data()[0]; }
    const Operation& front() const noexcept { return data()[0]; }
    Operation& back() noexcept { return data()[size_ - 1]; }
    const Operation& back() const noexcept { return data()[size_ - 1]; }

    // Made in place at the end. Should the block have to grow, the operation
    // is made first, as the arguments may name one of our own operations.
    template <class... Args>
    Operation& emplace_back(Args&&... args) {
        if (size_ == capacity_) [[unlikely]] {
            Operation value(std::forward<Args>(args)...);
            grow_to(size_ + 1);
            return *new (data() + size_++) Operation(std::move(value));
        }
        Operation* slot = new (data() + size_) Operation(std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }
    void push_back(const Operation& op) { emplace_back(op); }
    void push_back(Operation&& op) { emplace_back(std::move(op)); }

    void reserve(size_type capacity) {
        if (capacity > capacity_) reallocate(capacity);
    }

    void clear() noexcept {
        std::destroy(begin(), end());
        size_ = 0;
    }

    void swap(OperationList& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    friend bool operator==(const OperationList& a, const OperationList& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const OperationList& a, const std::vector<Operation>& b) {
        return std::ranges::equal(a, b);
    }

private:
    void grow_to(size_type needed);
    void reallocate(size_type capacity);

    template <class It>
    void append_copies(It first, It last) {
        reserve(static_cast<size_type>(last - first));
        for (; first != last; ++first) emplace_back(*first);
    }

    void release() noexcept;

    void take(OperationList& other) noexcept {
        block_ = std::exchange(other.block_, GrowableBlock{});
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }

    GrowableBlock block_;
    size_type size_ = 0;
    size_type capacity_ = 0;  // block_.bytes / sizeof(Operation)
};

}  // namespace palvek

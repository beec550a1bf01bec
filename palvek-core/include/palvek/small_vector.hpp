#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace palvek {

// A vector of plain values that keeps up to N of them inside the object and
// moves to the heap only beyond that. N is chosen so that every gate kind's
// qubit and parameter lists fit, so building an operation allocates nothing;
// longer lists (a front end may build an operation with the wrong counts for
// validation to reject) are still held exactly. Reads like std::vector, with
// its elements contiguous.
template <class T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");
    static_assert(N > 0 && N <= std::numeric_limits<std::uint32_t>::max());

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    // How many elements fit without a heap block.
    static constexpr size_type inline_capacity = N;

    SmallVector() noexcept {}
    SmallVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    // A count known to fit inside: nothing to check and no heap branch, so
    // that the builder's per-gate construction compiles to a few stores.
    template <std::size_t M>
        requires(M <= N)
    SmallVector(const std::array<T, M>& values) noexcept : size_(M) {
        std::copy_n(values.data(), M, storage_.inline_elements);
    }
    template <std::forward_iterator It, std::sentinel_for<It> End>
    SmallVector(It first, End last) {
        assign(first, last);
    }
    // Implicit, so that code building operations from std::vector keeps working.
    SmallVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }
    SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
    SmallVector(SmallVector&& other) noexcept { take(other); }
    ~SmallVector() { release(); }

    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& other) noexcept {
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
    static constexpr size_type max_size() noexcept { return std::numeric_limits<std::uint32_t>::max(); }

    T* data() noexcept { return on_heap() ? storage_.heap : storage_.inline_elements; }
    const T* data() const noexcept { return on_heap() ? storage_.heap : storage_.inline_elements; }
    T& operator[](size_type i) noexcept { return data()[i]; }
    const T& operator[](size_type i) const noexcept { return data()[i]; }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[size_ - 1]; }
    const T& back() const noexcept { return data()[size_ - 1]; }

    void push_back(const T& value) { emplace_back(value); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        // Built before any growth, so that an argument naming one of our own
        // elements is read while it is still in place.
        const T value(std::forward<Args>(args)...);
        if (size_ == capacity_) grow_to(size_type{size_} + 1);
        T* slot = data() + size_;
        *slot = value;
        ++size_;
        return *slot;
    }

    iterator insert(const_iterator position, const T& value) {
        const T copy = value;  // `value` may be one of our own elements
        return insert(position, &copy, &copy + 1);
    }

    template <std::forward_iterator It, std::sentinel_for<It> End>
    iterator insert(const_iterator position, It first, End last) {
        const size_type index = static_cast<size_type>(position - begin());
        // Copied aside first: the range may lie in this very vector.
        const SmallVector inserted(first, last);
        const size_type count = inserted.size();
        if (size_ + count > capacity_) grow_to(size_ + count);
        T* at = data() + index;
        std::memmove(at + count, at, (size_ - index) * sizeof(T));
        std::copy(inserted.begin(), inserted.end(), at);
        size_ = static_cast<std::uint32_t>(size_ + count);
        return at;
    }

    template <std::forward_iterator It, std::sentinel_for<It> End>
    void assign(It first, End last) {
        const size_type count = checked_size(std::ranges::distance(first, last));
        if (count > capacity_) replace_storage(count);
        std::copy(first, last, data());
        size_ = static_cast<std::uint32_t>(count);
    }

    void reserve(size_type capacity) {
        if (capacity > capacity_) reallocate(checked_size(capacity));
    }

    void clear() noexcept { size_ = 0; }

    void resize(size_type size, const T& value = T{}) {
        const T fill = value;  // `value` may be one of our own elements
        if (size > capacity_) grow_to(checked_size(size));
        if (size > size_) std::fill(data() + size_, data() + size, fill);
        size_ = static_cast<std::uint32_t>(size);
    }

    friend bool operator==(const SmallVector& a, const SmallVector& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const SmallVector& a, const std::vector<T>& b) { return std::ranges::equal(a, b); }

private:
    bool on_heap() const noexcept { return capacity_ > N; }

    static size_type checked_size(std::integral auto count) {
        if (!std::in_range<std::uint32_t>(count)) throw std::length_error("SmallVector longer than its 32-bit size");
        return static_cast<size_type>(count);
    }

    void grow_to(size_type needed) {
        const size_type doubled = std::min<size_type>(size_type{2} * capacity_, max_size());
        reallocate(std::max(checked_size(needed), doubled));
    }

    // Moves the elements to a heap block of `capacity` (> N) elements.
    void reallocate(size_type capacity) {
        T* block = std::allocator<T>().allocate(capacity);
        std::memcpy(block, data(), size_ * sizeof(T));
        release();
        storage_.heap = block;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }

    // A heap block of `capacity` (> N) elements whose old contents are not kept.
    void replace_storage(size_type capacity) {
        T* block = std::allocator<T>().allocate(capacity);
        release();
        storage_.heap = block;
        capacity_ = static_cast<std::uint32_t>(capacity);
        size_ = 0;
    }

    void release() noexcept {
        if (on_heap()) std::allocator<T>().deallocate(storage_.heap, capacity_);
    }

    // Takes over other's elements (its heap block, or a byte copy of its
    // inline ones) and leaves it empty.
    void take(SmallVector& other) noexcept {
        storage_ = other.storage_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = N;
    }

    // Zeroed at construction: a move copies the whole union, in use or not.
    union Storage {
        T inline_elements[N];
        T* heap;
    } storage_{};
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;  // above N exactly when the elements are on the heap
};

}  // namespace palvek

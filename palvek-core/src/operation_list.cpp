#include "palvek/operation_list.hpp"

#include <limits>
#include <memory>
#include <new>

namespace palvek {

void OperationList::grow_to(size_type needed) {
    // Doubling keeps the appends' total cost linear; the first block holds a
    // few operations, so that small circuits stay small.
    constexpr size_type kFirst = 8;
    reallocate(std::max({needed, capacity_ * 2, kFirst}));
}

void OperationList::reallocate(size_type capacity) {
    if (capacity > std::numeric_limits<size_type>::max() / sizeof(Operation)) throw std::bad_alloc();
    block_ = block_.grown(size_ * sizeof(Operation), capacity * sizeof(Operation));
    capacity_ = block_.bytes / sizeof(Operation);
}

void OperationList::release() noexcept {
    std::destroy(begin(), end());
    block_.release();
}

}  // namespace palvek

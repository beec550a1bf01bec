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
    const size_type old_bytes = GrowableBlock::usable_bytes(capacity_ * sizeof(Operation));
    void* block = GrowableBlock::resize(data_, old_bytes, size_ * sizeof(Operation), capacity * sizeof(Operation));
    data_ = static_cast<Operation*>(block);
    capacity_ = GrowableBlock::usable_bytes(capacity * sizeof(Operation)) / sizeof(Operation);
}

void OperationList::release() noexcept {
    if (!data_) return;
    std::destroy(begin(), end());
    GrowableBlock::release(data_, GrowableBlock::usable_bytes(capacity_ * sizeof(Operation)));
}

}  // namespace palvek

/*
 * Reads the calling thread's stack bounds on the first call to floor() and caches the lowest
 * address plus kReserve. bounds_read_ is set before the read, so a failed read is never retried
 * and floor_ keeps its earlier value.
 */
#include "palvek/stack_budget.hpp"

#include <pthread.h>

namespace palvek {

std::uintptr_t StackBudget::floor() const {
    if (bounds_read_) return floor_;
    bounds_read_ = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return floor_;
    void* lowest = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &size) == 0 && lowest != nullptr) {
        floor_ = reinterpret_cast<std::uintptr_t>(lowest) + kReserve;
    }
    pthread_attr_destroy(&attributes);
    return floor_;
}

}  // namespace palvek

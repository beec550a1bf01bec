#include <gtest/gtest.h>

#include <pthread.h>

#include "palvek/stack_budget.hpp"

namespace palvek {
namespace {

// Recurses with a frame of about 1 KiB until the budget says stop; the empty
// statements keep the frame alive, so the call cannot become a loop.
[[gnu::noinline]] int descend(const StackBudget& stack, int depth) {
    char frame[1024];
    asm volatile("" : : "r"(frame) : "memory");
    if (!stack.has_room()) return depth;
    const int reached = descend(stack, depth + 1);
    asm volatile("" : : "r"(frame) : "memory");
    return reached;
}

void* descend_on_this_thread(void* depth) {
    const StackBudget stack;
    *static_cast<int*>(depth) = descend(stack, 0);
    return nullptr;
}

int depth_reached_on_stack_of(std::size_t bytes) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    int depth = -1;
    const int created = pthread_create(&thread, &attributes, descend_on_this_thread, &depth);
    EXPECT_EQ(created, 0);
    if (created == 0) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return depth;
}

// The recursion stops short of the end with the reserve left, on small and
// large stacks alike, and goes deeper on the larger one.
TEST(StackBudget, StopsARecursionBeforeTheStackEnds) {
    const int small = depth_reached_on_stack_of(64 << 10);
    const int large = depth_reached_on_stack_of(1 << 20);
    EXPECT_GT(small, 20);
    EXPECT_LT(small, 64);
    EXPECT_GT(large, 500);  // sanitizer builds take larger frames
}

}  // namespace
}  // namespace palvek

// Counts every allocation through the global operator new, which this test
// program replaces; kept in a program of its own so that nothing else runs
// under the replacement.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <utility>

#include "palvek/circuit.hpp"

namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace palvek {
namespace {

// Built as the Python gate methods build one: reserved lists filled value by value.
Operation built(GateKind kind, std::size_t qubits, std::size_t params) {
    Operation op;
    op.kind = kind;
    op.qubits.reserve(qubits);
    op.params.reserve(params);
    for (std::size_t i = 0; i < qubits; ++i) op.qubits.push_back(i);
    for (std::size_t i = 0; i < params; ++i) op.params.push_back(0.5 * static_cast<double>(i));
    return op;
}

std::size_t allocations_to_build_copy_and_store(GateKind kind, std::size_t qubits, std::size_t params,
                                               const char* name) {
    Circuit circuit(3);
    circuit.operations().reserve(2);
    const std::size_t before = allocations;
    Operation op = built(kind, qubits, params);
    if (name != nullptr) op.gate_name = name;
    op.source_tag = "openqasm3";
    Operation copy = op;
    circuit.push(std::move(op));
    circuit.push(std::move(copy));
    return allocations - before;
}

TEST(OperationAllocation, AGateWithoutANameAllocatesNothing) {
    EXPECT_EQ(allocations_to_build_copy_and_store(GateKind::CCX, 3, 0, nullptr), 0u);
    EXPECT_EQ(allocations_to_build_copy_and_store(GateKind::CU, 2, 4, nullptr), 0u);
}

TEST(OperationAllocation, OnlyANameOrOverlongListsAllocate) {
    // One block for the name and one for its copy.
    EXPECT_EQ(allocations_to_build_copy_and_store(GateKind::H, 1, 0, "h"), 2u);
    // Operand and angle lists beyond what any kind uses, each copied once.
    EXPECT_EQ(allocations_to_build_copy_and_store(GateKind::CU, 4, 5, nullptr), 4u);
}

}  // namespace
}  // namespace palvek

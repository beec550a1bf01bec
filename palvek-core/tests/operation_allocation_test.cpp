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

// Never inlined, so that the compiler does not pair the free below with a
// new expression at some call site and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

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

struct AllocationCase {
    const char* label;
    GateKind kind;
    std::size_t qubits;
    std::size_t params;
    const char* name;  // nullptr: none
    std::size_t expected;
};

class OperationAllocation : public ::testing::TestWithParam<AllocationCase> {};

// Counted from building an operation to storing it and a copy in a circuit.
TEST_P(OperationAllocation, StaysWithinTheExpectedCount) {
    const AllocationCase& c = GetParam();
    Circuit circuit(3);
    circuit.operations().reserve(2);
    const std::size_t before = allocations;
    Operation op = built(c.kind, c.qubits, c.params);
    if (c.name != nullptr) op.gate_name = c.name;
    op.source_tag = "openqasm3";
    Operation copy = op;
    circuit.push(std::move(op));
    circuit.push(std::move(copy));
    EXPECT_EQ(allocations - before, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OperationAllocation,
    ::testing::Values(AllocationCase{"three_qubits", GateKind::CCX, 3, 0, nullptr, 0},
                      AllocationCase{"four_angles", GateKind::CU, 2, 4, nullptr, 0},
                      AllocationCase{"short_name", GateKind::CCX, 3, 0, "cswap_7", 0},
                      // One block for the name and one for its copy.
                      AllocationCase{"long_name", GateKind::H, 1, 0, "cswap_8c", 2},
                      // Lists beyond what any kind uses: one block each, copied once.
                      AllocationCase{"overlong_lists", GateKind::CU, 4, 5, nullptr, 4}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace palvek

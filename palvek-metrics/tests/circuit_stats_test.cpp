/*
 * Checks circuit_stats on small hand-built circuits: gate count and depth for parallel gates,
 * chains, identity gates, repeated operands, operand-free gates and a trillion-qubit circuit that
 * takes the sparse path, plus per-kind counts and the range error.
 */
#include <gtest/gtest.h>

#include "palvek/circuit_stats.hpp"

namespace palvek {
namespace {

// Operations get no parameters and empty optional members, so only kinds and qubits reach the
// statistics.
Circuit build(std::uint64_t n, std::vector<std::pair<GateKind, std::vector<std::uint64_t>>> ops) {
    Circuit circuit(n);
    for (auto& [kind, qubits] : ops) circuit.push(Operation{std::move(qubits), {}, {}, {}, kind});
    return circuit;
}

struct DepthCase {
    const char* name;
    Circuit circuit;
    std::uint64_t gate_count;
    std::uint64_t depth;
};

class DepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthTest, CountsLayers) {
    auto stats = circuit_stats(GetParam().circuit);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->gate_count, GetParam().gate_count);
    EXPECT_EQ(stats->depth, GetParam().depth);
}

using K = GateKind;
// In three_qubit_joins the layers are H0 1, H0 2, CCX 3, X3 1 and X2 4, so depth is 4; in
// sparse_table they are H 1, CX 2 and X3 1, so depth is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthTest,
    ::testing::Values(DepthCase{"empty", build(5, {}), 0, 0},
                      DepthCase{"parallel", build(2, {{K::H, {0}}, {K::H, {1}}}), 2, 1},
                      DepthCase{"chain", build(2, {{K::H, {0}}, {K::CX, {0, 1}}, {K::H, {1}}}), 3, 3},
                      DepthCase{"identity_occupies_layer", build(1, {{K::I, {0}}, {K::I, {0}}}), 2, 2},
                      DepthCase{"repeated_operand", build(1, {{K::H, {0}}, {K::CX, {0, 0}}}), 2, 2},
                      DepthCase{"no_operands", build(3, {{K::H, {}}, {K::X, {}}}), 2, 1},
                      DepthCase{"three_qubit_joins", build(4, {{K::H, {0}}, {K::H, {0}}, {K::CCX, {0, 1, 2}},
                                                               {K::X, {3}}, {K::X, {2}}}),
                                5, 4},
                      // A huge, idle table takes the sparse path and must agree.
                      DepthCase{"sparse_table", build(1'000'000'000'000ULL, {{K::H, {7}}, {K::CX, {7, 999'999'999'999ULL}},
                                                                           {K::X, {3}}}),
                                3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CircuitStatsTest, CountsKinds) {
    auto stats = circuit_stats(build(2, {{K::H, {0}}, {K::H, {1}}, {K::CX, {0, 1}}}));
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->kind_counts[index_of(K::H)], 2u);
    EXPECT_EQ(stats->kind_counts[index_of(K::CX)], 1u);
    // A kind that never occurs still has its slot, holding 0.
    EXPECT_EQ(stats->kind_counts[index_of(K::X)], 0u);
}

TEST(CircuitStatsTest, RefusesOutOfRangeQubit) {
    auto stats = circuit_stats(build(2, {{K::H, {0}}, {K::X, {5}}}));
    ASSERT_FALSE(stats.has_value());
    // The error is the one from check_qubit_range, passed through unchanged.
    EXPECT_EQ(stats.error().text(), "operation 1 uses qubit 5 but the circuit has 2 qubits");
}

}  // namespace
}  // namespace palvek

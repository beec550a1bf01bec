#include "palvek/operation_list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace palvek {
namespace {

// The i-th operation: its qubit list and, every third time, its gate name
// outgrow the space inside the operation, so growth must carry heap blocks
// along as well as inline values.
Operation numbered(std::uint64_t i) {
    Operation op;
    op.kind = static_cast<GateKind>(i % 5);
    op.qubits = {i, i + 1};
    if (i % 3 == 0) op.qubits = {i, i + 1, i + 2, i + 3, i + 4};
    op.params = {0.5 * static_cast<double>(i)};
    if (i % 3 == 1) op.gate_name = "a_long_gate_name_" + std::to_string(i);
    else op.gate_name = "g";
    op.source_tag = i % 2 ? SourceTag::Format::OpenQasm3 : SourceTag::Format::None;
    return op;
}

bool holds_numbered(const OperationList& list, std::size_t count) {
    if (list.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!(list[i] == numbered(i))) return false;
    }
    return true;
}

// Counts on either side of the size where the block becomes its own mapping
// (about 12,000 operations) and where that mapping grows again.
class OperationListCounts : public ::testing::TestWithParam<std::size_t> {};

TEST_P(OperationListCounts, KeepsEveryOperationThroughGrowth) {
    OperationList list;
    for (std::size_t i = 0; i < GetParam(); ++i) list.push_back(numbered(i));
    EXPECT_TRUE(holds_numbered(list, GetParam()));
    EXPECT_EQ(list.empty(), GetParam() == 0);
}

TEST_P(OperationListCounts, CopiesAreDeepAndMovesEmptyTheSource) {
    OperationList list;
    for (std::size_t i = 0; i < GetParam(); ++i) list.emplace_back(numbered(i));
    OperationList copy = list;
    EXPECT_EQ(copy, list);
    if (!copy.empty()) copy.back().gate_name = "changed";
    EXPECT_TRUE(holds_numbered(list, GetParam()));
    const OperationList moved = std::move(list);
    EXPECT_TRUE(holds_numbered(moved, GetParam()));
    EXPECT_TRUE(list.empty());
    list.push_back(numbered(0));  // a moved-from list is usable again
    EXPECT_TRUE(holds_numbered(list, 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OperationListCounts, ::testing::Values(0, 1, 9, 1000, 12000, 30000, 70000));

TEST(OperationList, AppendsItsOwnOperationWhileGrowing) {
    OperationList list;
    list.push_back(numbered(1));
    for (int i = 0; i < 20; ++i) {
        while (list.size() < list.capacity()) list.push_back(numbered(1));
        list.push_back(list.front());  // the block grows under this very argument
    }
    for (const Operation& op : list) EXPECT_EQ(op, numbered(1));
}

TEST(OperationList, ReserveKeepsTheBlockForThatManyAppends) {
    OperationList list;
    list.reserve(50000);
    const Operation* block = list.data();
    for (std::size_t i = 0; i < 50000; ++i) list.push_back(numbered(i));
    EXPECT_EQ(list.data(), block);
    EXPECT_TRUE(holds_numbered(list, 50000));
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(numbered(0));
    EXPECT_TRUE(holds_numbered(list, 1));
}

// A large block given back is handed to the next large list, whether that
// list needs less than it holds or more: nothing of the old contents shows.
TEST(OperationList, StartsCleanInTheMemoryOfAFreedLargeList) {
    for (const std::size_t count : {70000, 20000, 150000, 20000}) {
        OperationList list;
        for (std::size_t i = 0; i < count; ++i) list.push_back(numbered(count - i));
    }
    for (const std::size_t count : {20000, 150000}) {
        OperationList list;
        for (std::size_t i = 0; i < count; ++i) list.push_back(numbered(i));
        EXPECT_TRUE(holds_numbered(list, count));
    }
}

TEST(OperationList, ComparesWithAVectorElementwise) {
    OperationList list;
    std::vector<Operation> vector;
    for (std::size_t i = 0; i < 3; ++i) {
        list.push_back(numbered(i));
        vector.push_back(numbered(i));
    }
    EXPECT_EQ(list, vector);
    vector.back().params[0] = -1;
    EXPECT_FALSE(list == vector);
}

}  // namespace
}  // namespace palvek

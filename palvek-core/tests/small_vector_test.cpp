/*
 * Tests SmallVector<uint64_t, 3>, which holds up to three elements inline, against std::vector at
 * element counts below, at and beyond that capacity. It covers building from vectors, iterator
 * ranges and arrays, copies and moves that must not share storage, self-assignment, insertion at
 * several positions, resize and reserve. Several tests pass a value that lives in the vector
 * itself while the storage moves, so the value has to be copied before it is overwritten.
 */
#include "palvek/small_vector.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace palvek {
namespace {

using Small = SmallVector<std::uint64_t, 3>;

// 1, 8, 15, ...: distinct values, none of them zero.
std::vector<std::uint64_t> values(std::size_t count) {
    std::vector<std::uint64_t> out(count);
    // For i = 0, 1, 2 this gives 1, 8, 15; since no value is zero, an element overwritten with 0
    // is always distinguishable.
    for (std::size_t i = 0; i < count; ++i) out[i] = 7 * i + 1;
    return out;
}

Small pushed(std::size_t count) {
    Small v;
    for (std::uint64_t x : values(count)) v.push_back(x);
    return v;
}

// Element counts below, at and beyond the inline capacity of three.
class SmallVectorCounts : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SmallVectorCounts, HoldsWhatWasPushed) {
    const Small v = pushed(GetParam());
    EXPECT_EQ(v, values(GetParam()));
    EXPECT_EQ(v.empty(), GetParam() == 0);
    // A SmallVector converts to a span over its current elements.
    const std::span<const std::uint64_t> view = v;
    EXPECT_EQ(std::vector<std::uint64_t>(view.begin(), view.end()), values(GetParam()));
}

TEST_P(SmallVectorCounts, BuildsFromEveryKindOfSource) {
    const std::vector<std::uint64_t> expected = values(GetParam());
    EXPECT_EQ(Small(expected), expected);
    EXPECT_EQ(Small(expected.begin(), expected.end()), expected);
    // Five elements start past the inline capacity, so assigning zero to three values also covers
    // shrinking back.
    Small assigned{9, 9, 9, 9, 9};
    assigned.assign(expected.begin(), expected.end());
    EXPECT_EQ(assigned, expected);
}

// An array that fits: its values inside, and growth from there as usual.
TEST(SmallVector, BuildsFromAnArrayThatFits) {
    // A zero-length array gives an empty vector.
    Small none(std::array<std::uint64_t, 0>{});
    EXPECT_TRUE(none.empty());
    Small full(std::array<std::uint64_t, 3>{1, 8, 15});
    EXPECT_EQ(full, values(3));
    full.push_back(22);
    EXPECT_EQ(full, values(4));
}

TEST_P(SmallVectorCounts, CopiesAreIndependent) {
    Small original = pushed(GetParam());
    Small copy = original;
    Small assigned{5};
    assigned = original;
    copy.push_back(99);
    assigned.push_back(98);
    // Changing the original after copying shows that the copy and the assigned target share no
    // elements with it.
    if (!original.empty()) original[0] = 0;
    std::vector<std::uint64_t> expected = values(GetParam());
    if (!expected.empty()) expected[0] = 0;
    EXPECT_EQ(original, expected);
    expected = values(GetParam());
    expected.push_back(99);
    EXPECT_EQ(copy, expected);
    expected.back() = 98;
    EXPECT_EQ(assigned, expected);
}

TEST_P(SmallVectorCounts, MovingTakesTheElementsAndLeavesAnEmptyUsableSource) {
    Small source = pushed(GetParam());
    Small moved = std::move(source);
    EXPECT_EQ(moved, values(GetParam()));
    EXPECT_TRUE(source.empty());
    source.push_back(4);
    EXPECT_EQ(source, (std::vector<std::uint64_t>{4}));

    // The target already holds five elements, which the move must replace.
    Small target = pushed(5);
    target = std::move(moved);
    EXPECT_EQ(target, values(GetParam()));
}

TEST_P(SmallVectorCounts, SelfAssignmentKeepsTheElements) {
    Small v = pushed(GetParam());
    Small& alias = v;
    v = alias;
    EXPECT_EQ(v, values(GetParam()));
    v = std::move(alias);
    EXPECT_EQ(v, values(GetParam()));
}

TEST(SmallVectorTest, PushingAnOwnElementWhileGrowingCopiesItsValue) {
    for (std::size_t count : {1, 2, 3, 4, 8}) {
        Small v = pushed(count);
        // With three elements this push goes past inline storage while its argument still refers
        // to the old inline slot.
        v.push_back(v[0]);
        v.emplace_back(v.back());
        std::vector<std::uint64_t> expected = values(count);
        expected.push_back(expected[0]);
        expected.push_back(expected[0]);
        EXPECT_EQ(v, expected) << count << " elements before";
    }
}

INSTANTIATE_TEST_SUITE_P(AroundTheInlineCapacity, SmallVectorCounts, ::testing::Values(0, 1, 3, 4, 9));

struct InsertCase {
    const char* name;
    std::size_t size;
    std::size_t position;
    std::vector<std::uint64_t> inserted;
};

class SmallVectorInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(SmallVectorInsert, MatchesStdVector) {
    const InsertCase& c = GetParam();
    Small v = pushed(c.size);
    std::vector<std::uint64_t> expected = values(c.size);
    auto at = v.insert(v.begin() + c.position, c.inserted.begin(), c.inserted.end());
    expected.insert(expected.begin() + c.position, c.inserted.begin(), c.inserted.end());
    EXPECT_EQ(v, expected);
    // insert returns an iterator to the first inserted element, which is at the position itself
    // when nothing is inserted.
    EXPECT_EQ(at, v.begin() + c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallVectorInsert,
    ::testing::Values(InsertCase{"into_empty", 0, 0, {5}}, InsertCase{"front_staying_inline", 2, 0, {5}},
                      InsertCase{"middle_moving_to_the_heap", 3, 1, {5, 6}},
                      InsertCase{"end_on_the_heap", 5, 5, {5, 6, 7}}, InsertCase{"nothing", 3, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmallVectorTest, InsertingItsOwnElementsCopiesThemFirst) {
    Small v = pushed(3);
    v.insert(v.begin(), v.back());
    v.insert(v.begin() + 1, v.begin(), v.end());
    // From 1, 8, 15: inserting the back value at the front gives 15, 1, 8, 15; then inserting all
    // four at index 1 gives 15, followed by 15, 1, 8, 15, then 1, 8, 15.
    EXPECT_EQ(v, (std::vector<std::uint64_t>{15, 15, 1, 8, 15, 1, 8, 15}));
}

TEST(SmallVectorTest, ResizeFillsGrownSlotsAndKeepsThePrefix) {
    Small v = pushed(2);
    v.resize(5, 4);
    EXPECT_EQ(v, (std::vector<std::uint64_t>{1, 8, 4, 4, 4}));
    v.resize(1);
    EXPECT_EQ(v, (std::vector<std::uint64_t>{1}));
    // Growing without a fill value zero-initialises the new slots.
    v.resize(3);
    EXPECT_EQ(v, (std::vector<std::uint64_t>{1, 0, 0}));
    v[2] = 6;
    v.resize(7, v[2]);  // the fill value is read before the list moves to the heap
    EXPECT_EQ(v, (std::vector<std::uint64_t>{1, 0, 6, 6, 6, 6, 6}));
    v.clear();
    EXPECT_TRUE(v.empty());
    v.push_back(2);
    EXPECT_EQ(v, (std::vector<std::uint64_t>{2}));
}

TEST(SmallVectorTest, ReserveKeepsTheElements) {
    Small v = pushed(2);
    v.reserve(100);
    // Only a lower bound is checked, since capacity may exceed the request.
    EXPECT_GE(v.capacity(), 100u);
    EXPECT_EQ(v, values(2));
}

}  // namespace
}  // namespace palvek

/*
 * Checks that OptionalText and SourceTag behave like std::optional<std::string> for presence,
 * value access, bad_optional_access and equality against holders, optionals, strings and
 * string_views, in both argument orders. SourceTag also accepts only its two tag spellings,
 * throwing invalid_argument otherwise, and keeps its old value when emplace fails. The
 * OptionalText tests cover deep copies, moves that leave the source absent, self-assignment and
 * replacement, for names kept in place and on the heap.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "palvek/optional_text.hpp"
#include "palvek/source_tag.hpp"

namespace palvek {
namespace {

using Text = std::optional<std::string>;

// Absent, empty, short, at and just beyond the seven characters kept in
// place, with a zero byte, and long.
const std::vector<Text> kNames = {std::nullopt, "", "h", "cx", "cswap_7", "cswap_8c", std::string("a\0b", 3),
                                  std::string(300, 'q')};
// Only these texts construct a SourceTag; any other text throws.
const std::vector<Text> kTags = {std::nullopt, "openqasm2", "openqasm3"};

// Both holders must agree with std::optional<std::string> on every pair.
template <class Holder>
void expect_reads_like_optional(const std::vector<Text>& texts) {
    for (const Text& x : texts) {
        const Holder held(x);
        ASSERT_EQ(held.has_value(), x.has_value());
        ASSERT_EQ(static_cast<bool>(held), x.has_value());
        if (x) {
            EXPECT_EQ(*held, *x);
            EXPECT_EQ(held.value(), *x);
        } else {
            EXPECT_THROW(held.value(), std::bad_optional_access);
        }
        EXPECT_EQ(held == std::nullopt, !x.has_value());
        // Every pair is compared, so absent, empty, short, long and zero-byte names are each
        // tested both as equal and as unequal values.
        for (const Text& y : texts) {
            const bool equal = x == y;
            EXPECT_EQ(held == Holder(y), equal);
            EXPECT_EQ(held == y, equal);
            EXPECT_EQ(y == held, equal);
            if (y) {
                EXPECT_EQ(held == *y, equal);
                EXPECT_EQ(held == std::string_view(*y), equal);
            }
        }
    }
}

TEST(OptionalTextTest, ReadsLikeAnOptionalString) { expect_reads_like_optional<OptionalText>(kNames); }

TEST(SourceTagTest, ReadsLikeAnOptionalString) { expect_reads_like_optional<SourceTag>(kTags); }

TEST(SourceTagTest, ComparesUnequalToOtherTexts) {
    const SourceTag tag("openqasm3");
    EXPECT_FALSE(tag == "openqasm");
    EXPECT_FALSE(tag == "");
    EXPECT_FALSE(tag == Text("rz"));
    // An absent tag differs from a present empty text, as with std::optional.
    EXPECT_FALSE(SourceTag() == Text(""));
}

TEST(SourceTagTest, RefusesAnyOtherText) {
    EXPECT_THROW(SourceTag("openqasm"), std::invalid_argument);
    SourceTag tag("openqasm2");
    EXPECT_THROW(tag.emplace("OPENQASM2"), std::invalid_argument);
    // The failed emplace must leave the previous tag in place.
    EXPECT_EQ(tag, "openqasm2");
}

TEST(OptionalTextTest, CopiesAreDeepAndMovesLeaveTheSourceAbsent) {
    OptionalText original("rz");
    OptionalText copy = original;
    original.emplace("u3");
    EXPECT_EQ(copy, "rz");
    OptionalText assigned;
    assigned = copy;
    copy = "cx";
    EXPECT_EQ(assigned, "rz");

    OptionalText moved = std::move(original);
    EXPECT_EQ(moved, "u3");
    // A moved-from name reads as absent rather than as an empty string.
    EXPECT_FALSE(original.has_value());
    assigned = std::move(moved);
    EXPECT_EQ(assigned, "u3");
    EXPECT_FALSE(moved.has_value());
}

class OptionalTextNames : public ::testing::TestWithParam<std::string> {};

TEST_P(OptionalTextNames, SurviveSelfAssignmentAndReplacementByThemselves) {
    OptionalText name(GetParam());
    OptionalText& alias = name;
    name = alias;
    EXPECT_EQ(name, GetParam());
    name = std::move(alias);
    EXPECT_EQ(name, GetParam());
    // The argument refers into the very text being replaced, so it has to be read before the old
    // contents go.
    name.emplace(*name);
    EXPECT_EQ(name, GetParam());
    name.reset();
    EXPECT_EQ(name, std::nullopt);
}

TEST_P(OptionalTextNames, ReplaceEachOtherInEitherForm) {
    for (const std::string& other : {std::string("u3"), std::string("a_long_gate_name")}) {
        OptionalText name(GetParam());
        name = OptionalText(other);
        EXPECT_EQ(name, other);
        name.emplace(GetParam());
        EXPECT_EQ(name, GetParam());
    }
}

// Empty, a three-character name and a sixteen-character one, on either side of the seven
// characters kept in place.
INSTANTIATE_TEST_SUITE_P(InPlaceAndOnTheHeap, OptionalTextNames, ::testing::Values("", "ccx", "a_long_gate_name"));

}  // namespace
}  // namespace palvek

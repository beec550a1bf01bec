/*
 * Tests lookup_builtin, which maps a gate name to a GateKind and a parameter list, and tests the
 * display text of ParseError. Names match in any letter case and through aliases such as toffoli
 * or cnot. U2 becomes U with one extra leading parameter. Names outside the table yield no value,
 * and each ParseError factory prefixes its message with its own category.
 */
#include <gtest/gtest.h>

#include <bit>

#include "palvek/builtin_gates.hpp"
#include "palvek/parse_error.hpp"

namespace palvek {
namespace {

struct NameCase {
    const char* name;
    GateKind kind;
};

class BuiltinNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(BuiltinNameTest, MapsCaseInsensitively) {
    // The single parameter is expected back unchanged for every kind, CX included, whatever count
    // the kind itself takes.
    auto gate = lookup_builtin(GetParam().name, {0.25});
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->kind, GetParam().kind);
    EXPECT_EQ(gate->params, std::vector<double>{0.25});
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltinNameTest,
                         ::testing::Values(NameCase{"CX", GateKind::CX}, NameCase{"Cx", GateKind::CX},
                                           NameCase{"cX", GateKind::CX}, NameCase{"U", GateKind::U},
                                           NameCase{"u1", GateKind::P}, NameCase{"phase", GateKind::P},
                                           NameCase{"toffoli", GateKind::CCX}, NameCase{"ccnot", GateKind::CCX},
                                           NameCase{"fredkin", GateKind::CSWAP}, NameCase{"cphase", GateKind::CP},
                                           NameCase{"cnot", GateKind::CX}, NameCase{"cu3", GateKind::CU},
                                           NameCase{"id", GateKind::I}, NameCase{"i", GateKind::I}));

TEST(BuiltinGatesTest, U2PrependsHalfPi) {
    auto gate = lookup_builtin("U2", {0.1, 0.2});
    ASSERT_TRUE(gate.has_value());
    EXPECT_EQ(gate->kind, GateKind::U);
    ASSERT_EQ(gate->params.size(), 3u);
    // Compared by bit pattern, so only that exact double passes and a neighbouring one does not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(gate->params[0]), 0x3FF921FB54442D18ULL);
    EXPECT_EQ(gate->params[1], 0.1);
    EXPECT_EQ(gate->params[2], 0.2);
    // With no parameters given, u2 still gets the prepended value, which leaves a list of one.
    EXPECT_EQ(lookup_builtin("u2", {})->params.size(), 1u);
}

TEST(BuiltinGatesTest, UnknownNamesYieldNothing) {
    // Covers names close to real gates, the empty name and a name made of non-ASCII bytes.
    for (const char* name : {"rxx", "ccz", "cs", "", "\xE2\x84\xAA"}) EXPECT_FALSE(lookup_builtin(name, {}).has_value());
}

TEST(ParseErrorTest, DisplayPrefixes) {
    EXPECT_EQ(ParseError::syntax("x").display(), "syntax error: x");
    EXPECT_EQ(ParseError::undeclared_register("q").display(), "undeclared qubit register: q");
    EXPECT_EQ(ParseError::unknown_gate("foo").display(), "unknown gate: foo");
    EXPECT_EQ(ParseError::invalid_param("a+").display(), "invalid parameter expression: a+");
}

}  // namespace
}  // namespace palvek

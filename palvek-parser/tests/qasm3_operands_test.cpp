// Operands and parameters built by hand, for the failures that no source text
// reaches through a consistent analyser, and for exact values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "palvek/qasm3_frontend.hpp"

namespace palvek::qasm3 {
namespace {

// Every test expression gets a default Type; these tests check operands and values, and the type
// is not read.
TExpr expr(Expression e) { return TExpr{std::move(e), Type{}}; }
// value is the magnitude and a false sign makes it negative: int_lit(2, false) is -2, and
// int_lit(0, false) is minus zero, which the operand tests read as index 0.
TExpr int_lit(unsigned __int128 value, bool sign = true) { return expr(Literal{IntLiteral{value, sign}}); }
// The text is kept exactly as given, so malformed spellings such as "1.2.3" or "" reach the
// evaluator.
TExpr float_lit(std::string text) { return expr(Literal{FloatLiteral{std::move(text)}}); }
TExpr ident(SymbolRef ref) { return expr(Identifier{ref}); }
TExpr binary(BinaryOp op, TExpr left, TExpr right) { return expr(BinaryExpr{op, std::move(left), std::move(right)}); }
TExpr minus(TExpr operand) { return expr(UnaryExpr{UnaryOp::Minus, std::move(operand)}); }
TExpr operand(GateOperand op) { return expr(std::move(op)); }
// A bare register name, as in `h b;`, with no index.
TExpr whole(SymbolRef ref) { return operand({Identifier{ref}}); }
TExpr indexed(SymbolRef ref, std::vector<IndexOperator> indexes) {
    return operand({IndexedIdentifier{ref, std::move(indexes)}});
}
// ref[index]: one index operator holding a one-entry expression list.
TExpr at(SymbolRef ref, TExpr index) { return indexed(ref, {ExpressionList{{std::move(index)}}}); }
// A physical qubit such as $3, which both resolvers refuse.
TExpr hardware(std::string name) { return operand({HardwareQubit{std::move(name)}}); }

// Failed lookups; the tests pass them wherever a resolved symbol is expected, and errors name them
// by placeholders.
const SymbolRef kMissing = std::unexpected(SymbolError::MissingBinding);
const SymbolRef kAlreadyBound = std::unexpected(SymbolError::AlreadyBound);
// With symbols() below, ids 8 to 12 are the names a, b, x, e and theta.
constexpr SymbolId kA{8};  // a two-qubit register at qubit 0
constexpr SymbolId kB{9};  // a two-qubit register at qubit 2
constexpr SymbolId kVar{10};
constexpr SymbolId kE{11};
constexpr SymbolId kParam{12};

// Each entry is name, first qubit and size: a covers qubits 0 and 1, b covers 2 and 3. kVar has no
// entry, which is what makes it "not a register".
QubitOffsets two_registers() {
    QubitOffsets offsets;
    offsets.insert(kA, {"a", 0, 2});
    offsets.insert(kB, {"b", 2, 2});
    return offsets;
}

// The seven predefined names, then c, a, b, a variable x, a variable e and a
// gate parameter theta.
SymbolTable symbols() {
    // The tests call pi SymbolId{0}, euler 2, tau 4, U 6 and kA to kParam 8 to 12, which matches
    // this list only if add numbers symbols in insertion order.
    SymbolTable table;
    for (const char* name : {"pi", "π", "euler", "ℇ", "tau", "τ", "U", "c", "a", "b", "x", "e", "theta"}) {
        table.add(Symbol{name, Type{}});
    }
    return table;
}

// ---- top-level operands ----------------------------------------------------

struct OperandCase {
    std::string name;
    TExpr operand;
    // Holds either the qubit range an operand resolves to or the error it must fail with.
    std::expected<QubitRange, ParseError> expected;
};

class TopLevelOperand : public testing::TestWithParam<OperandCase> {};

TEST_P(TopLevelOperand, ResolvesOrFails) {
    const OperandCase& c = GetParam();
    const auto got = resolve_operand_qasm3(c.operand, two_registers());
    // The error is displayed only when success differs from what the case expects.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << (got ? "" : got.error().display());
    if (got) {
        // The range is checked field by field: first qubit, then how many qubits.
        EXPECT_EQ(got->first, c.expected->first);
        EXPECT_EQ(got->count, c.expected->count);
    } else {
        EXPECT_EQ(got.error(), c.expected.error());
    }
}

// Helpers for the three error kinds expected in these tables, each wrapped ready for comparison
// with a std::expected.
std::unexpected<ParseError> syntax(std::string text) { return std::unexpected(ParseError::syntax(std::move(text))); }
std::unexpected<ParseError> undeclared(std::string text) {
    return std::unexpected(ParseError::undeclared_register(std::move(text)));
}
std::unexpected<ParseError> invalid(std::string text) {
    return std::unexpected(ParseError::invalid_param(std::move(text)));
}

// One past the largest 64-bit value; a[2^64] would land on a[0] if the index were cut to 64 bits,
// so these cases show it is checked in full.
constexpr unsigned __int128 kTwoTo64 = static_cast<unsigned __int128>(1) << 64;

// Negative indexes count from the end of the register: b has size 2 at qubit 2, so b[-1] is qubit
// 3, b[-2] qubit 2 and b[-3] fails. Only the first entry of the first index operator is read, so
// b[1, 0] is qubit 3. a[2] fails even though qubit 2 exists, because bounds are per register.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopLevelOperand,
    testing::Values(
        OperandCase{"not_an_operand", int_lit(1),
                    syntax("expected gate operand, got Literal(Int { value: 1, sign: true })")},
        OperandCase{"hardware", hardware("$3"), syntax("hardware qubit '$3' not supported in circuit translation")},
        OperandCase{"whole_missing", whole(kMissing), undeclared("<error>")},
        OperandCase{"indexed_already_bound", at(kAlreadyBound, int_lit(0)), undeclared("<error>")},
        OperandCase{"whole_not_a_register", whole(kVar), undeclared("SymbolId(10)")},
        OperandCase{"indexed_not_a_register", at(kVar, int_lit(0)), undeclared("SymbolId(10)")},
        OperandCase{"no_index_operator", indexed(kA, {}), syntax("missing qubit index")},
        OperandCase{"set_index", indexed(kA, {SetExpression{{int_lit(0)}}}),
                    syntax("set-expression qubit indexing is not supported")},
        OperandCase{"empty_index_list", indexed(kA, {ExpressionList{}}), syntax("empty index list")},
        OperandCase{"float_index", at(kA, float_lit("1")),
                    syntax("non-integer qubit index: Literal(Float { value: \"1\" })")},
        OperandCase{"variable_index", at(kA, ident(kVar)),
                    syntax("non-integer qubit index: Identifier(SymbolId(10))")},
        OperandCase{"whole_register", whole(kB), QubitRange{2, 2}},
        OperandCase{"first_entry_of_list", indexed(kB, {ExpressionList{{int_lit(1), int_lit(0)}}}), QubitRange{3, 1}},
        OperandCase{"first_operator_only",
                    indexed(kB, {ExpressionList{{int_lit(0)}}, ExpressionList{{int_lit(1)}}}), QubitRange{2, 1}},
        OperandCase{"index_past_own_register", at(kA, int_lit(2)), undeclared("a[2]")},
        OperandCase{"negative_index_last", at(kB, int_lit(1, false)), QubitRange{3, 1}},
        OperandCase{"negative_index_first", at(kB, int_lit(2, false)), QubitRange{2, 1}},
        OperandCase{"negative_index_too_far", at(kB, int_lit(3, false)), undeclared("b[-3]")},
        OperandCase{"minus_zero_is_zero", at(kB, int_lit(0, false)), QubitRange{2, 1}},
        OperandCase{"index_2_to_64_never_wraps", at(kA, int_lit(kTwoTo64)), undeclared("a[18446744073709551616]")},
        OperandCase{"negative_2_to_64_never_wraps", at(kA, int_lit(kTwoTo64 + 1, false)),
                    undeclared("a[-18446744073709551617]")}),
    [](const testing::TestParamInfo<OperandCase>& info) { return info.param.name; });

TEST(TopLevelOperands, FirstFailureEndsTheList) {
    const std::vector<TExpr> operands{whole(kA), at(kA, int_lit(5)), hardware("$0")};
    // Operands resolve in order and stop at the first failure: a is fine, a[5] fails, so the
    // hardware qubit's own error is never reported.
    const auto got = resolve_operands_qasm3(operands, two_registers());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), ParseError::undeclared_register("a[5]"));
}

// ---- operands inside gate bodies -------------------------------------------

struct BodyCase {
    std::string name;
    TExpr operand;
    std::expected<std::uint64_t, ParseError> expected;
};

class BodyOperand : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyOperand, ResolvesOrFails) {
    const BodyCase& c = GetParam();
    // Inside a body an operand maps to the qubit its formal is bound to: a to 7, b to 4. The
    // index_is_not_read case shows a[5] still gives 7.
    const FormalQubits formals{{kA, 7}, {kB, 4}};
    EXPECT_EQ(resolve_body_operand_qasm3(c.operand, formals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyOperand,
    testing::Values(BodyCase{"not_an_operand", ident(kA),
                             syntax("expected gate operand in body, got Identifier(SymbolId(8))")},
                    BodyCase{"hardware", hardware("$1"), syntax("hardware qubit '$1' in gate body")},
                    BodyCase{"missing", whole(kMissing), undeclared("<err>")},
                    BodyCase{"indexed_missing", at(kMissing, int_lit(0)), undeclared("<err>")},
                    BodyCase{"not_a_formal", whole(kVar), undeclared("SymbolId(10)")},
                    BodyCase{"formal", whole(kB), 4},
                    BodyCase{"index_is_not_read", at(kA, int_lit(5)), 7}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// ---- parameters --------------------------------------------------------------

struct ParamCase {
    std::string name;
    TExpr expression;
    std::expected<double, ParseError> expected;
};

class Param : public testing::TestWithParam<ParamCase> {};

TEST_P(Param, EvaluatesOrFails) {
    const ParamCase& c = GetParam();
    // Only theta is bound, to 0.25; every other name falls back to the evaluator's own rules.
    const ParamBindings bindings{{kParam, 0.25}};
    const auto got = eval_param_qasm3(c.expression, symbols(), bindings);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << (got ? "" : got.error().display());
    if (got) {
        // Bit patterns, so that -0.0 and NaN compare as themselves.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*c.expected)) << *got;
    } else {
        EXPECT_EQ(got.error(), c.expected.error());
    }
}

// Operator values shared by the cases below; ArithOp wraps the arithmetic kind.
const BinaryOp kAdd = ArithOp{ArithKind::Add};
const BinaryOp kSub = ArithOp{ArithKind::Sub};
const BinaryOp kMul = ArithOp{ArithKind::Mul};
const BinaryOp kDiv = ArithOp{ArithKind::Div};
constexpr double kInf = std::numeric_limits<double>::infinity();

// Wraps an operand in a cast to angle; the evaluator returns the operand's value unchanged, even
// through nested casts.
TExpr cast(TExpr operand) { return expr(Cast{std::move(operand), Type{TypeKind::Angle}}); }

// 9007199254740993 is 2^53 + 1, which a double cannot hold; it rounds to 2^53. pi, euler and tau
// evaluate but the letter π is refused, and a variable named e reads as Euler's number. In
// operands_before_operator, x fails before the unsupported != is looked at, so the error names x.
INSTANTIATE_TEST_SUITE_P(
    Cases, Param,
    testing::Values(
        ParamCase{"int_nearest_double", int_lit(9007199254740993), 9007199254740992.0},
        ParamCase{"int_minus_folded", int_lit(2, false), -2.0},
        ParamCase{"int_2_to_127", int_lit(static_cast<unsigned __int128>(1) << 127), 0x1p127},
        ParamCase{"float_correctly_rounded", float_lit("0.1"), 0.1},
        ParamCase{"float_negative", float_lit("-0.5"), -0.5},
        ParamCase{"float_plus_sign", float_lit("+2.5"), 2.5},
        ParamCase{"float_exponent", float_lit("1.5e3"), 1500.0},
        ParamCase{"float_overflow", float_lit("1e400"), kInf},
        ParamCase{"float_negative_overflow", float_lit("-1e400"), -kInf},
        ParamCase{"float_underflow", float_lit("1e-400"), 0.0},
        ParamCase{"float_negative_underflow", float_lit("-1e-400"), -0.0},
        ParamCase{"float_inf_word", float_lit("Infinity"), kInf},
        ParamCase{"float_inf", float_lit("inf"), kInf},
        ParamCase{"float_not_a_number_text", float_lit("1.2.3"), invalid("1.2.3")},
        ParamCase{"float_double_sign", float_lit("--1"), invalid("--1")},
        ParamCase{"float_empty", float_lit(""), invalid("")},
        ParamCase{"pi", ident(SymbolId{0}), 3.141592653589793},
        ParamCase{"pi_letter_refused", ident(SymbolId{1}), invalid("π")},
        ParamCase{"euler", ident(SymbolId{2}), 2.718281828459045},
        ParamCase{"tau", ident(SymbolId{4}), 6.283185307179586},
        ParamCase{"variable_named_e", ident(kE), 2.718281828459045},
        ParamCase{"other_variable", ident(kVar), invalid("x")},
        ParamCase{"bound_parameter", ident(kParam), 0.25},
        ParamCase{"lookup_failure", ident(kMissing), invalid("<error sym>")},
        ParamCase{"pi_over_2", binary(kDiv, ident(SymbolId{0}), int_lit(2)), 1.5707963267948966},
        ParamCase{"tau_over_4", binary(kDiv, ident(SymbolId{4}), int_lit(4)), 1.5707963267948966},
        ParamCase{"minus_two_pi", binary(kMul, int_lit(2, false), ident(SymbolId{0})), -6.283185307179586},
        ParamCase{"minus_pi", minus(ident(SymbolId{0})), -3.141592653589793},
        ParamCase{"minus_zero", minus(int_lit(0)), -0.0},
        ParamCase{"add_sub", binary(kSub, binary(kAdd, int_lit(1), float_lit("0.5")), int_lit(2)), -0.5},
        ParamCase{"one_over_zero", binary(kDiv, int_lit(1), int_lit(0)), kInf},
        ParamCase{"casts_are_looked_through", cast(cast(ident(kParam))), 0.25},
        ParamCase{"comparison", binary(CmpOp{CmpKind::Eq}, int_lit(1), int_lit(1)),
                  invalid("unsupported binary op in parameter: CmpOp(Eq)")},
        ParamCase{"modulo", binary(ArithOp{ArithKind::Mod}, int_lit(1), int_lit(1)),
                  invalid("unsupported binary op in parameter: ArithOp(Mod)")},
        ParamCase{"concatenation", binary(ConcatenationOp{}, int_lit(1), int_lit(1)),
                  invalid("unsupported binary op in parameter: ConcatenationOp")},
        ParamCase{"operands_before_operator", binary(CmpOp{CmpKind::Neq}, ident(kVar), int_lit(1)), invalid("x")},
        ParamCase{"right_operand_error", binary(kAdd, int_lit(1), ident(kMissing)), invalid("<error sym>")},
        ParamCase{"bool_literal", expr(Literal{BoolLiteral{true}}),
                  invalid("unsupported param expression: Literal(Bool(true))")},
        ParamCase{"operand_expression", whole(kA),
                  invalid("unsupported param expression: GateOperand(Identifier(SymbolId(8)))")}),
    [](const testing::TestParamInfo<ParamCase>& info) { return info.param.name; });

TEST(Params, ZeroOverZeroIsNaN) {
    // The top form takes no bindings; 0/0 gives NaN, which EXPECT_EQ could not match, hence isnan.
    const auto got = eval_param_qasm3_top(binary(kDiv, int_lit(0), int_lit(0)), symbols());
    ASSERT_TRUE(got);
    EXPECT_TRUE(std::isnan(*got));
}

TEST(Params, ListFormStopsAtFirstFailure) {
    const std::vector<TExpr> params{int_lit(1), ident(kVar), ident(kMissing)};
    // 1 succeeds, then x fails, so the missing symbol after it is never evaluated and its error
    // never appears. An empty list gives an empty vector, not an error.
    EXPECT_EQ(eval_params_qasm3_top(params, symbols()), invalid("x"));
    EXPECT_EQ(eval_params_qasm3_top({}, symbols()), std::vector<double>{});
}

TEST(Symbols, CollectDropsLookupFailures) {
    const std::vector<SymbolRef> refs{SymbolId{3}, kMissing, SymbolId{1}, kAlreadyBound};
    // Failed lookups are dropped and the others keep their order, so 3 stays before 1.
    EXPECT_EQ(collect_symbol_ids(refs), (std::vector<SymbolId>{SymbolId{3}, SymbolId{1}}));
}

// ---- gate application -------------------------------------------------------

// A gate g with two qubit arguments a and b and one parameter e, whose body
// applies U(e, theta, 0) to b; theta is not one of its parameters.
class ApplyGate : public testing::Test {
protected:
    ApplyGate() {
        // Calls U, SymbolId 6, with parameters e, theta and 0 on qubit argument b.
        GateCall call{.name = SymbolId{6},
                      .params = std::vector<TExpr>{ident(kE), ident(kParam), int_lit(0)},
                      .qubits = {whole(kB)},
                      .modifiers = {},
                      .duration = std::nullopt};
        body_.push_back(Stmt{std::move(call)});
        // The definition points at body_ rather than copying it, so body_ must outlive gates_;
        // both are members of the fixture.
        gates_.emplace("g", GateDef{{kA, kB}, {kE}, &body_});
    }

    std::expected<void, ParseError> apply(std::vector<std::uint64_t> qubits, std::vector<double> params) {
        // Always starts at inline depth 0, and only names g.
        return apply_gate_qasm3("g", qubits, std::move(params), state_, 0);
    }

    std::vector<Stmt> body_;
    GateTable gates_;
    SymbolTable symbols_ = symbols();
    // Four qubits, enough for the indexes 0 and 3 used below.
    Circuit circuit_{4};
    // Refers to the members above it; members are initialised in declaration order, so state_ must
    // stay declared after them.
    LoweringState state_{circuit_, gates_, symbols_, LoweringLimits{}};
};

TEST_F(ApplyGate, UnknownName) {
    // Names are matched exactly: "G" is not the gate "g".
    EXPECT_EQ(apply_gate_qasm3("G", std::vector<std::uint64_t>{0, 1}, {}, state_, 0),
              std::unexpected(ParseError::unknown_gate("G")));
}

TEST_F(ApplyGate, QubitCountOfTheDefinition) {
    // The count comes from g's two qubit formals, a and b.
    EXPECT_EQ(apply({0}, {1.0}), std::unexpected(ParseError::syntax("gate 'g' expects 2 qubits, got 1")));
}

TEST_F(ApplyGate, ParameterOutsideTheBindingsFailsWithItsName) {
    // a binds to 0, b to 3 and e to 1.0; theta is in no binding, so evaluating the body's second
    // parameter fails with its name.
    EXPECT_EQ(apply({0, 3}, {1.0}), std::unexpected(ParseError::invalid_param("theta")));
}

TEST_F(ApplyGate, UnboundParameterNamedEIsEulersNumber) {
    // Values bind as far as they reach; e gets none.
    gates_.at("g").params = {kParam, kE};
    ASSERT_TRUE(apply({0, 3}, {0.5}));
    ASSERT_EQ(circuit_.operations().size(), 1u);
    EXPECT_EQ(circuit_.operations()[0].qubits, std::vector<std::uint64_t>{3});
    // U(e, theta, 0) becomes Euler's number, 0.5 and 0.0, applied to b, which was bound to qubit
    // 3.
    EXPECT_EQ(circuit_.operations()[0].params, (std::vector<double>{2.718281828459045, 0.5, 0.0}));
    EXPECT_EQ(circuit_.operations()[0].gate_name, "U");
}

TEST_F(ApplyGate, SurplusValuesAreDropped) {
    // e takes 1.0 and theta 2.0; the third value has no parameter and is ignored.
    gates_.at("g").params = {kE, kParam};
    ASSERT_TRUE(apply({0, 3}, {1.0, 2.0, 3.0}));
    EXPECT_EQ(circuit_.operations()[0].params, (std::vector<double>{1.0, 2.0, 0.0}));
}

TEST_F(ApplyGate, DepthIsCheckedBeforeTheName) {
    // Depth 33 fails before the name is looked up, while the same call at depth 32 succeeds, so
    // the limit of 32 is inclusive.
    EXPECT_EQ(apply_gate_qasm3("x", std::vector<std::uint64_t>{0}, {}, state_, 33),
              std::unexpected(ParseError::syntax("gate inline depth limit (32) exceeded at 'x'")));
    EXPECT_TRUE(apply_gate_qasm3("x", std::vector<std::uint64_t>{0}, {}, state_, 32));
}

}  // namespace
}  // namespace palvek::qasm3

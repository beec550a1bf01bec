/*
 * Tests the OpenQASM 3 analyser. analyze turns source into an AnalysedProgram holding top-level
 * statements with resolved symbols, a symbol table indexed by SymbolId, and separate lists of
 * syntax errors, semantic errors, unsupported constructs and semantic errors from included files.
 * The helpers gate_calls and summary reduce a program to its top-level gate calls and a
 * one-line-per-problem text, and most tests first require summary to be empty. Parameterised
 * suites pin semantic error kinds, the debug form of typed expressions and the names of
 * unsupported constructs. An include fixture writes files into a per-test temporary directory to
 * exercise search paths, the environment variable and self-inclusion.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "palvek/qasm3/analysis.hpp"

namespace palvek::qasm3 {
namespace {

// The header plus the standard gate library; standard gate names such as h and cx are bound only
// once this include is seen.
const std::string kStd = "OPENQASM 3.0; include \"stdgates.inc\";\n";

// Only program.statements is scanned, so calls nested in if, for or gate bodies are not returned.
// The pointers stay valid only while the program lives.
std::vector<const GateCall*> gate_calls(const AnalysedProgram& program) {
    std::vector<const GateCall*> calls;
    for (const auto& s : program.statements) {
        if (const auto* call = std::get_if<GateCall>(&s.statement)) calls.push_back(call);
    }
    return calls;
}

// Lists syntax, then semantic, then unsupported problems, one per line, so an empty string means
// all three lists are empty. include_semantic_errors is not part of it, which lets an include hold
// errors while summary stays empty.
std::string summary(const AnalysedProgram& program) {
    std::string text;
    for (const auto& e : program.syntax_errors) text += "syntax: " + e.message + "\n";
    for (const auto& e : program.semantic_errors) text += "semantic: " + e.message + "\n";
    for (const auto& e : program.unsupported) text += "unsupported: " + e.construct + "\n";
    return text;
}

// The seven predefined names take SymbolIds 0 to 6 in this order, so the first user declaration
// gets id 7. Other suites rely on this, for example pi as SymbolId(0) and tau as SymbolId(4). The
// six constants are 64-bit floats, and U is a gate with 3 parameters and 1 qubit.
TEST(Qasm3Analysis, BindsThePredefinedNamesFirstInOrder) {
    const AnalysedProgram program = analyze("OPENQASM 3.0; qubit q;");
    ASSERT_GE(program.symbols.size(), 8u);
    const std::vector<std::string> names = {"pi", "π", "euler", "ℇ", "tau", "τ", "U"};
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(program.symbols[SymbolId{i}].name, names[i]);
        if (i < 6) {
            EXPECT_EQ(program.symbols[SymbolId{i}].type.kind, TypeKind::Float);
            EXPECT_EQ(program.symbols[SymbolId{i}].type.width, 64u);
        }
    }
    const Type& u = program.symbols[SymbolId{6}].type;
    EXPECT_EQ(u.kind, TypeKind::Gate);
    EXPECT_EQ(u.gate_params, 3u);
    EXPECT_EQ(u.gate_qubits, 1u);
    EXPECT_EQ(program.symbols[SymbolId{7}].name, "q");
}

// Even with nothing else present, the version line is kept as an OtherStatement of kind Version.
TEST(Qasm3Analysis, EmptyProgramHasOnlyItsVersionStatement) {
    const AnalysedProgram program = analyze("OPENQASM 3.0;");
    EXPECT_EQ(summary(program), "");
    ASSERT_EQ(program.statements.size(), 1u);
    EXPECT_EQ(std::get<OtherStatement>(program.statements[0].statement).kind, OtherStatementKind::Version);
}

// bit[2] c is not a QuantumDeclaration, so only the three qubit declarations are collected. A
// single qubit has kind Qubit, while qubit[n] is a QubitArray with dims {n}, and size 0 is
// accepted.
TEST(Qasm3Analysis, QuantumDeclarationsCarryQubitAndRegisterTypes) {
    const AnalysedProgram program = analyze("OPENQASM 3.0; qubit q; qubit[3] r; qubit[0] z; bit[2] c;");
    EXPECT_EQ(summary(program), "");
    std::vector<Type> types;
    for (const auto& s : program.statements) {
        if (const auto* d = std::get_if<QuantumDeclaration>(&s.statement)) types.push_back(program.symbols[*d->name].type);
    }
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].kind, TypeKind::Qubit);
    EXPECT_EQ(types[1].kind, TypeKind::QubitArray);
    EXPECT_EQ(types[1].dims, std::vector<std::uint32_t>{3});
    EXPECT_EQ(types[2].dims, std::vector<std::uint32_t>{0});
}

// A call written without parentheses has no params list at all, rather than an empty one; cu is
// declared with four parameters.
TEST(Qasm3Analysis, StandardGatesAreBoundAtTheInclude) {
    const AnalysedProgram program = analyze(kStd + "qubit[2] q; h q[0]; cx q[0], q[1]; cu(1, 2, 3, 4) q[0], q[1];");
    EXPECT_EQ(summary(program), "");
    const auto calls = gate_calls(program);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(program.symbols[*calls[0]->name].name, "h");
    EXPECT_EQ(program.symbols[*calls[1]->name].name, "cx");
    EXPECT_FALSE(calls[0]->params.has_value());
    ASSERT_TRUE(calls[2]->params.has_value());
    EXPECT_EQ(calls[2]->params->size(), 4u);
    EXPECT_EQ(calls[2]->qubits.size(), 2u);
}

// A parameter used in the body resolves to the formal's own SymbolId. gate e x and gate f() x
// differ: no parentheses give no params, while empty parentheses give an empty list.
TEST(Qasm3Analysis, GateDefinitionKeepsItsNamesAndBody) {
    const AnalysedProgram program =
        analyze("OPENQASM 3.0; gate g(a, b) x, y { U(a, b, 0) x; U(0, 0, 0) y; } gate e x { } gate f() x { }");
    EXPECT_EQ(summary(program), "");
    std::vector<const GateDefinition*> gates;
    for (const auto& s : program.statements) {
        if (const auto* g = std::get_if<GateDefinition>(&s.statement)) gates.push_back(g);
    }
    ASSERT_EQ(gates.size(), 3u);
    EXPECT_EQ(program.symbols[*gates[0]->name].name, "g");
    ASSERT_TRUE(gates[0]->params.has_value());
    ASSERT_EQ(gates[0]->params->size(), 2u);
    EXPECT_EQ(program.symbols[*gates[0]->params->at(1)].name, "b");
    ASSERT_EQ(gates[0]->qubits.size(), 2u);
    EXPECT_EQ(program.symbols[*gates[0]->qubits[0]].type.kind, TypeKind::Qubit);
    ASSERT_EQ(gates[0]->body.size(), 2u);
    const auto& first = std::get<GateCall>(gates[0]->body[0].statement);
    EXPECT_EQ(std::get<Identifier>(first.params->at(0).expression).symbol, *gates[0]->params->at(0));
    EXPECT_FALSE(gates[1]->params.has_value());
    ASSERT_TRUE(gates[2]->params.has_value());
    EXPECT_TRUE(gates[2]->params->empty());
}

// Modifiers are kept in written order with their optional argument, and a bare ctrl has none.
// Operands keep their written form: an indexed identifier with an ExpressionList index, a plain
// identifier, a hardware qubit by its $ name, and an index written as the set {0, 1}.
TEST(Qasm3Analysis, GateCallKeepsModifiersAndOperandForms) {
    const AnalysedProgram program =
        analyze(kStd + "qubit[2] q; qubit r; inv @ pow(2) @ ctrl @ negctrl(1) @ s q[0]; h r; h $2; h q[{0, 1}];");
    const auto calls = gate_calls(program);
    ASSERT_EQ(calls.size(), 4u);
    ASSERT_EQ(calls[0]->modifiers.size(), 4u);
    EXPECT_EQ(calls[0]->modifiers[0].kind, GateModifierKind::Inv);
    EXPECT_EQ(calls[0]->modifiers[1].kind, GateModifierKind::Pow);
    EXPECT_TRUE(calls[0]->modifiers[1].argument.has_value());
    EXPECT_EQ(calls[0]->modifiers[2].kind, GateModifierKind::Ctrl);
    EXPECT_FALSE(calls[0]->modifiers[2].argument.has_value());
    EXPECT_EQ(calls[0]->modifiers[3].kind, GateModifierKind::NegCtrl);
    const auto& indexed = std::get<IndexedIdentifier>(std::get<GateOperand>(calls[0]->qubits[0].expression).operand);
    ASSERT_EQ(indexed.indexes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ExpressionList>(indexed.indexes[0]));
    EXPECT_TRUE(std::holds_alternative<Identifier>(std::get<GateOperand>(calls[1]->qubits[0].expression).operand));
    EXPECT_EQ(std::get<HardwareQubit>(std::get<GateOperand>(calls[2]->qubits[0].expression).operand).name, "$2");
    const auto& set = std::get<IndexedIdentifier>(std::get<GateOperand>(calls[3]->qubits[0].expression).operand);
    EXPECT_TRUE(std::holds_alternative<SetExpression>(set.indexes[0]));
}

// The calls inside the if and for blocks live within those statements, so only the final x is top
// level.
TEST(Qasm3Analysis, GateCallsInsideBlocksAreNotTopLevel) {
    const AnalysedProgram program = analyze(kStd + "qubit q; bit c; if (c == 1) { x q; } for int i in [0:1] { h q; } x q;");
    EXPECT_EQ(summary(program), "");
    EXPECT_EQ(gate_calls(program).size(), 1u);
}

// ---- semantic checks ------------------------------------------------------

struct SemanticCase {
    std::string name;
    std::string source;
    std::vector<SemanticErrorKind> errors;
};

// gtest prints the case by its name when a parameter is shown in a failure.
std::ostream& operator<<(std::ostream& os, const SemanticCase& c) { return os << c.name; }

class SemanticChecks : public testing::TestWithParam<SemanticCase> {};

// Each case must parse and use nothing unsupported, so the listed kinds are the only problems,
// compared in the order they are recorded.
TEST_P(SemanticChecks, RecordOneErrorPerFault) {
    const AnalysedProgram program = analyze(GetParam().source);
    EXPECT_FALSE(program.has_syntax_error()) << summary(program);
    EXPECT_TRUE(program.unsupported.empty()) << summary(program);
    std::vector<SemanticErrorKind> kinds;
    for (const auto& e : program.semantic_errors) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, GetParam().errors) << summary(program);
}

using E = SemanticErrorKind;

// Without the stdgates include, h and cx are unbound, while U is predefined; qreg and creg bind no
// name here. Counts come from the gate's declaration regardless of modifiers, so ctrl @ x with two
// operands mismatches. A call with both counts wrong reports params first. Hardware qubits need no
// declaration. Redeclaring in one scope is an error, including predefined constants, standard
// gates and a gate's formals, but an inner block may shadow.
INSTANTIATE_TEST_SUITE_P(
    Qasm3, SemanticChecks,
    testing::Values(
        SemanticCase{"clean_program", kStd + "qubit[2] q; h q[0]; cx q[0], q[1]; U(pi/2, 0, pi) q[1];", {}},
        SemanticCase{"standard_gates_unbound_without_include", "OPENQASM 3.0;\nqubit[2] q; h q[0]; cx q[0], q[1];",
                     {E::UndefinedSymbol, E::UndefinedSymbol}},
        SemanticCase{"u_needs_no_include", "OPENQASM 3.0; qubit[1] q; U(pi/2, 0, pi) q[0];", {}},
        SemanticCase{"qreg_binds_nothing", kStd + "qreg q[2]; h q[0];", {E::UndefinedSymbol}},
        SemanticCase{"creg_binds_nothing", "OPENQASM 3.0; creg c[2]; c[0] = 1;", {E::UndefinedSymbol}},
        SemanticCase{"call_of_a_variable", "OPENQASM 3.0; qubit q; float f; f q;", {E::NotAGate}},
        SemanticCase{"call_of_a_register", "OPENQASM 3.0; qubit q; q q;", {E::NotAGate}},
        SemanticCase{"too_few_parameters", "OPENQASM 3.0; qubit q; U(1, 2) q;", {E::ParamCountMismatch}},
        SemanticCase{"parameters_missing", "OPENQASM 3.0; gate g(a) x { } qubit q; g q;", {E::ParamCountMismatch}},
        SemanticCase{"parameters_where_none", kStd + "qubit q; h(1) q;", {E::ParamCountMismatch}},
        SemanticCase{"too_many_operands", kStd + "qubit[2] q; h q[0], q[1];", {E::QubitCountMismatch}},
        SemanticCase{"too_few_operands", kStd + "qubit[2] q; cx q[0];", {E::QubitCountMismatch}},
        SemanticCase{"modifiers_do_not_change_counts", kStd + "qubit[2] q; ctrl @ x q[0], q[1];", {E::QubitCountMismatch}},
        SemanticCase{"both_counts_wrong", kStd + "qubit q; rx q, q;", {E::ParamCountMismatch, E::QubitCountMismatch}},
        SemanticCase{"operand_is_a_bit", kStd + "bit b; x b;", {E::NotAQubitOperand}},
        SemanticCase{"operand_is_a_gate", kStd + "x h;", {E::NotAQubitOperand}},
        SemanticCase{"indexed_single_qubit", kStd + "qubit q; x q[0];", {E::IndexedNonRegister}},
        SemanticCase{"indexed_bit_register", kStd + "bit[2] b; x b[0];", {E::IndexedNonRegister}},
        SemanticCase{"hardware_qubit_operand", kStd + "x $0; cx $0, $1;", {}},
        SemanticCase{"undeclared_operand", kStd + "x q;", {E::UndefinedSymbol}},
        SemanticCase{"undeclared_in_parameter", kStd + "qubit q; rx(theta) q;", {E::UndefinedSymbol}},
        SemanticCase{"redeclared_qubit", "OPENQASM 3.0; qubit q; qubit q;", {E::RedeclaredSymbol}},
        SemanticCase{"redeclared_gate", "OPENQASM 3.0; gate g x { } gate g y { }", {E::RedeclaredSymbol}},
        SemanticCase{"redeclared_standard_gate", kStd + "gate h x { }", {E::RedeclaredSymbol}},
        SemanticCase{"redeclared_predefined_constant", "OPENQASM 3.0; float pi = 3;", {E::RedeclaredSymbol}},
        SemanticCase{"redeclared_gate_argument", "OPENQASM 3.0; gate g(a) a { }", {E::RedeclaredSymbol}},
        SemanticCase{"shadowing_in_inner_scope_is_allowed", "OPENQASM 3.0; int x; { int x; } if (true) { int x; }", {}},
        // A name looked up again after a declaration or the end of a scope
        // gives what the scopes say now, not what it gave before.
        SemanticCase{"name_declared_after_a_failed_lookup",
                     "OPENQASM 3.0; qubit q; U(0, 0, 0) r; qubit r; U(0, 0, 0) r;", {E::UndefinedSymbol}},
        SemanticCase{"name_gone_with_its_scope", "OPENQASM 3.0; { qubit r; U(0, 0, 0) r; } U(0, 0, 0) r;",
                     {E::UndefinedSymbol}},
        SemanticCase{"initialiser_cannot_see_its_own_name", "OPENQASM 3.0; int x = x;", {E::UndefinedSymbol}},
        SemanticCase{"gate_parameters_stay_inside", "OPENQASM 3.0; gate g(a) q { U(a, 0, 0) q; } qubit r; U(a, 0, 0) r;",
                     {E::UndefinedSymbol}},
        SemanticCase{"loop_variable_stays_inside", "OPENQASM 3.0; for int i in [0:1] { } int j = i;",
                     {E::UndefinedSymbol}},
        SemanticCase{"subroutine_arguments_visible_inside",
                     "OPENQASM 3.0; def f(int a, qubit q) { U(a, 0, 0) q; } int b = a;", {E::UndefinedSymbol}},
        SemanticCase{"errors_inside_blocks_count", kStd + "qubit q; if (true) { y r; } while (false) { zz q; }",
                     {E::UndefinedSymbol, E::UndefinedSymbol}},
        SemanticCase{"classical_code_is_analysed",
                     "OPENQASM 3.0; input float theta; const int n = 2; int[32] k = n + 1; k += 2; "
                     "bit[2] c; c[0] = 1; switch (k) { case 1 { } default { } } while (k != 0) { k -= 1; }",
                     {}}),
    [](const testing::TestParamInfo<SemanticCase>& info) { return info.param.name; });

// ---- typed expressions ----------------------------------------------------

struct ExpressionCase {
    std::string name;
    std::string parameter;
    std::string debug;
};

std::ostream& operator<<(std::ostream& os, const ExpressionCase& c) { return os << c.name; }

class TypedExpressions : public testing::TestWithParam<ExpressionCase> {};

// The text becomes U's first argument, after qubit q (SymbolId 7) and float x (SymbolId 8), and
// its debug_text is compared whole.
TEST_P(TypedExpressions, HaveTheStatedKindsAndLiteralForms) {
    const AnalysedProgram program = analyze("OPENQASM 3.0; qubit q; float x; U(" + GetParam().parameter + ", 0, 0) q;");
    ASSERT_EQ(summary(program), "");
    const auto calls = gate_calls(program);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(debug_text(calls[0]->params->at(0)), GetParam().debug);
}

// A leading minus folds into an integer literal as sign false, even before a product, but stays a
// UnaryExpr before a name or parentheses; in --2 only the inner minus folds. Floats keep the
// shortest round-trip digits written without exponent, so 1.5e-3 reads 0.0015 and 1e400 becomes
// inf; underscores are dropped. Integers keep exact 128-bit values in any base, so
// 9007199254740993, past 2^53, is not rounded. Blanks may come before im or a time unit.
INSTANTIATE_TEST_SUITE_P(
    Qasm3, TypedExpressions,
    testing::Values(
        ExpressionCase{"integer", "2", "Literal(Int { value: 2, sign: true })"},
        ExpressionCase{"minus_folds_into_integer", "-2", "Literal(Int { value: 2, sign: false })"},
        ExpressionCase{"minus_folds_before_product", "-2*pi",
                       "BinaryExpr { op: ArithOp(Mul), left: Literal(Int { value: 2, sign: false }), right: "
                       "Identifier(SymbolId(0)) }"},
        ExpressionCase{"minus_before_name_is_unary", "-pi", "UnaryExpr { op: Minus, operand: Identifier(SymbolId(0)) }"},
        ExpressionCase{"minus_before_parentheses_is_unary", "-(2)",
                       "UnaryExpr { op: Minus, operand: Literal(Int { value: 2, sign: true }) }"},
        ExpressionCase{"double_minus", "--2", "UnaryExpr { op: Minus, operand: Literal(Int { value: 2, sign: false }) }"},
        ExpressionCase{"float_minus", "-0.5", "Literal(Float { value: \"-0.5\" })"},
        ExpressionCase{"float_shortest_plain", "1.5e-3", "Literal(Float { value: \"0.0015\" })"},
        ExpressionCase{"float_without_exponent", "1e-7", "Literal(Float { value: \"0.0000001\" })"},
        ExpressionCase{"float_whole", "2.0", "Literal(Float { value: \"2\" })"},
        ExpressionCase{"float_large", "1e21", "Literal(Float { value: \"1000000000000000000000\" })"},
        ExpressionCase{"float_large_shortest", "1e23", "Literal(Float { value: \"100000000000000000000000\" })"},
        ExpressionCase{"float_whole_beyond_2_to_53", "1152921504606846976.0",
                       "Literal(Float { value: \"1152921504606847000\" })"},
        ExpressionCase{"float_separators", "1_000.2_5", "Literal(Float { value: \"1000.25\" })"},
        ExpressionCase{"float_overflow", "1e400", "Literal(Float { value: \"inf\" })"},
        ExpressionCase{"float_rounding", "0.1", "Literal(Float { value: \"0.1\" })"},
        ExpressionCase{"hex_integer", "0x1_F", "Literal(Int { value: 31, sign: true })"},
        ExpressionCase{"binary_integer", "0b101", "Literal(Int { value: 5, sign: true })"},
        ExpressionCase{"octal_integer", "0o17", "Literal(Int { value: 15, sign: true })"},
        ExpressionCase{"integer_beyond_double", "9007199254740993", "Literal(Int { value: 9007199254740993, sign: true })"},
        ExpressionCase{"largest_integer", "340282366920938463463374607431768211455",
                       "Literal(Int { value: 340282366920938463463374607431768211455, sign: true })"},
        ExpressionCase{"arithmetic", "pi/2 + tau - 1",
                       "BinaryExpr { op: ArithOp(Sub), left: BinaryExpr { op: ArithOp(Add), left: BinaryExpr { op: "
                       "ArithOp(Div), left: Identifier(SymbolId(0)), right: Literal(Int { value: 2, sign: true }) }, "
                       "right: Identifier(SymbolId(4)) }, right: Literal(Int { value: 1, sign: true }) }"},
        ExpressionCase{"equality", "1 == 1",
                       "BinaryExpr { op: CmpOp(Eq), left: Literal(Int { value: 1, sign: true }), right: Literal(Int { "
                       "value: 1, sign: true }) }"},
        ExpressionCase{"inequality", "x != 1",
                       "BinaryExpr { op: CmpOp(Neq), left: Identifier(SymbolId(8)), right: Literal(Int { value: 1, "
                       "sign: true }) }"},
        ExpressionCase{"cast", "float[64](1)", "Cast { operand: Literal(Int { value: 1, sign: true }), typ: float[64] }"},
        ExpressionCase{"boolean", "true", "Literal(Bool(true))"},
        ExpressionCase{"bitstring", "\"0_1\"", "Literal(BitString(\"01\"))"},
        ExpressionCase{"imaginary", "1.5im", "Literal(ImaginaryFloat { value: \"1.5\" })"},
        ExpressionCase{"imaginary_integer", "2 im", "Literal(ImaginaryInt { value: 2, sign: true })"},
        ExpressionCase{"timing", "100ns", "Literal(TimingIntLiteral { value: { value: 100, sign: true }, unit: Ns })"},
        ExpressionCase{"imaginary_after_tab", "1.5\tim", "Literal(ImaginaryFloat { value: \"1.5\" })"},
        ExpressionCase{"imaginary_integer_after_blanks", "2 \t im", "Literal(ImaginaryInt { value: 2, sign: true })"},
        ExpressionCase{"timing_after_blank", "100 ns",
                       "Literal(TimingIntLiteral { value: { value: 100, sign: true }, unit: Ns })"},
        ExpressionCase{"timing_float_after_blanks", "1.5 \t s",
                       "Literal(TimingFloatLiteral { value: { value: \"1.5\" }, unit: S })"},
        ExpressionCase{"timing_float", "1.5\xC2\xB5s", "Literal(TimingFloatLiteral { value: { value: \"1.5\" }, unit: Us })"},
        ExpressionCase{"indexed_classical", "x[0]",
                       "IndexExpression { collection: Identifier(SymbolId(8)), index: ExpressionList([Literal(Int { "
                       "value: 0, sign: true })]) }"},
        ExpressionCase{"index_chain", "x[0][1]",
                       "IndexExpression { collection: IndexExpression { collection: Identifier(SymbolId(8)), index: "
                       "ExpressionList([Literal(Int { value: 0, sign: true })]) }, index: ExpressionList([Literal(Int { "
                       "value: 1, sign: true })]) }"},
        ExpressionCase{"hardware_qubit", "$1", "HardwareQubit(\"$1\")"}),
    [](const testing::TestParamInfo<ExpressionCase>& info) { return info.param.name; });

// A chain of any length is analysed in a loop; its dump, meant for error
// messages, stops at 16 KiB.
TEST(Qasm3Analysis, LongChainsAnalyseAndTheirDumpIsCut) {
    std::string sum = "1";
    for (int i = 1; i < 100000; ++i) sum += "+1";
    const AnalysedProgram program = analyze("OPENQASM 3.0; qubit q; U(" + sum + ", 0, 0) q;");
    ASSERT_EQ(summary(program), "");
    const std::string text = debug_text(gate_calls(program).at(0)->params->at(0));
    // The dump is cut at 1 << 14 = 16384 characters and "..." is appended, giving 16387.
    EXPECT_EQ(text.size(), (std::size_t{1} << 14) + 3);
    EXPECT_TRUE(text.starts_with("BinaryExpr { op: ArithOp(Add), left: BinaryExpr { op: ArithOp(Add), left: "));
    EXPECT_TRUE(text.ends_with("..."));
}

// A SymbolRef that holds an error prints just the error's name.
TEST(Qasm3Analysis, DebugTextsOfSymbolsAndOperators) {
    EXPECT_EQ(debug_text(SymbolId{7}), "SymbolId(7)");
    EXPECT_EQ(debug_text(SymbolRef{std::unexpected(SymbolError::MissingBinding)}), "MissingBinding");
    EXPECT_EQ(debug_text(BinaryOp{ArithOp{ArithKind::Mod}}), "ArithOp(Mod)");
    EXPECT_EQ(debug_text(BinaryOp{ArithOp{ArithKind::BitXOr}}), "ArithOp(BitXOr)");
    EXPECT_EQ(debug_text(BinaryOp{CmpOp{CmpKind::Eq}}), "CmpOp(Eq)");
    EXPECT_EQ(debug_text(BinaryOp{ConcatenationOp{}}), "ConcatenationOp");
}

TEST(Qasm3Analysis, UndeclaredOperandIsAMissingBinding) {
    const AnalysedProgram program = analyze(kStd + "x q[1];");
    const auto calls = gate_calls(program);
    ASSERT_EQ(calls.size(), 1u);
    const auto& operand = std::get<IndexedIdentifier>(std::get<GateOperand>(calls[0]->qubits[0].expression).operand);
    // An undeclared operand is kept as a SymbolRef holding MissingBinding rather than being
    // dropped from the call.
    EXPECT_EQ(operand.identifier, SymbolRef{std::unexpected(SymbolError::MissingBinding)});
}

// ---- unsupported constructs -----------------------------------------------

struct UnsupportedCase {
    std::string name;
    std::string source;
    std::string construct;
};

std::ostream& operator<<(std::ostream& os, const UnsupportedCase& c) { return os << c.name; }

class UnsupportedConstructs : public testing::TestWithParam<UnsupportedCase> {};

TEST_P(UnsupportedConstructs, AreReportedByName) {
    const AnalysedProgram program = analyze("OPENQASM 3.0;\nqubit q; int a; int b; bit c;\n" + GetParam().source);
    EXPECT_FALSE(program.has_syntax_error()) << summary(program);
    ASSERT_FALSE(program.unsupported.empty()) << summary(program);
    EXPECT_EQ(program.unsupported.front().construct, GetParam().construct);
    EXPECT_EQ(program.unsupported.front().location.line, 3u);
}

// Only the first reported construct is compared. Register sizes must be plain integer literals
// below 2^32 and are quoted as written, with separators and the hex prefix kept. Integers wider
// than 128 bits are unsupported. A minus before a boolean, imaginary or timing literal is
// unsupported, although it folds into plain numbers. Include failures are told apart: a missing
// file, a failing read, and text growing past 67108864 bytes (64 MiB).
INSTANTIATE_TEST_SUITE_P(
    Qasm3, UnsupportedConstructs,
    testing::Values(
        UnsupportedCase{"modulo", "a = a % b;", "operator '%'"},
        UnsupportedCase{"shift_left", "a = a << 1;", "operator '<<'"},
        UnsupportedCase{"shift_right", "U(a >> 1, 0, 0) q;", "operator '>>'"},
        UnsupportedCase{"bit_and", "a = a & b;", "operator '&'"},
        UnsupportedCase{"bit_or", "a = a | b;", "operator '|'"},
        UnsupportedCase{"bit_xor", "a = a ^ b;", "operator '^'"},
        UnsupportedCase{"logical_and", "if (a && b) { }", "operator '&&'"},
        UnsupportedCase{"logical_or", "while (a || b) { }", "operator '||'"},
        UnsupportedCase{"less", "if (a < b) { }", "operator '<'"},
        UnsupportedCase{"less_equal", "if (a <= b) { }", "operator '<='"},
        UnsupportedCase{"greater", "if (a > b) { }", "operator '>'"},
        UnsupportedCase{"greater_equal", "if (a >= b) { }", "operator '>='"},
        UnsupportedCase{"power", "a = a ** 2;", "operator '**'"},
        UnsupportedCase{"bit_not", "a = ~a;", "unary operator '~'"},
        UnsupportedCase{"logical_not", "if (!c) { }", "unary operator '!'"},
        UnsupportedCase{"minus_before_boolean", "bool t = -true;", "minus before a non-numeric literal"},
        UnsupportedCase{"minus_before_imaginary", "complex z = -1im;", "minus before a non-numeric literal"},
        UnsupportedCase{"minus_before_timing", "duration d = -10ns;", "minus before a non-numeric literal"},
        UnsupportedCase{"builtin_call", "U(sin(a), 0, 0) q;", "call of 'sin'"},
        UnsupportedCase{"subroutine_call", "def f() { } f();", "call of 'f'"},
        UnsupportedCase{"array_literal_and_type", "array[int, 2] v = {1, 2};", "array type"},
        UnsupportedCase{"array_argument", "def f(readonly array[int, 2] v) { }", "array type"},
        UnsupportedCase{"box", "box { U(0, 0, 0) q; }", "box block"},
        UnsupportedCase{"measure_arrow", "measure q -> c;", "statement beginning with measure"},
        UnsupportedCase{"measure_alone", "measure q;", "statement beginning with measure"},
        UnsupportedCase{"let_alias", "let r = q;", "let alias"},
        UnsupportedCase{"cal", "cal { }", "cal block"},
        UnsupportedCase{"defcal", "defcal x $0 { }", "defcal block"},
        UnsupportedCase{"defcalgrammar", "defcalgrammar \"openpulse\";", "defcalgrammar statement"},
        UnsupportedCase{"constant_register_size", "const int n = 2; qubit[n] r;", "qubit register size that is not an integer literal"},
        UnsupportedCase{"expression_register_size", "qubit[1 + 1] r;", "qubit register size that is not an integer literal"},
        UnsupportedCase{"register_size_2_pow_32", "qubit[4294967296] r;", "qubit register size 4294967296 of 2^32 or more"},
        UnsupportedCase{"bit_register_size_2_pow_32", "bit[0x1_0000_0000] r;",
                        "bit register size 0x1_0000_0000 of 2^32 or more"},
        UnsupportedCase{"integer_wider_than_128_bits", "a = 340282366920938463463374607431768211456;",
                        "integer literal 340282366920938463463374607431768211456 wider than 128 bits"},
        UnsupportedCase{"durationof", "duration d = durationof({ U(0, 0, 0) q; });", "durationof"},
        UnsupportedCase{"unreadable_include", "include \"/nonexistent/dir/missing.inc\";",
                        "include file '/nonexistent/dir/missing.inc' does not exist"},
        // Files under /proc state no size: this one fails on its first read,
        UnsupportedCase{"include_failing_read", "include \"/proc/self/mem\";",
                        "include file '/proc/self/mem' cannot be read"},
        // and this one never ends.
        UnsupportedCase{"include_without_end", "include \"/proc/self/pagemap\";",
                        "include file '/proc/self/pagemap' makes the included text longer than 67108864 bytes"}),
    [](const testing::TestParamInfo<UnsupportedCase>& info) { return info.param.name; });

// 4294967295, one below 2^32, is accepted and stored as is in the uint32 dims; q is SymbolId 7
// after the seven predefined names.
TEST(Qasm3Analysis, LargestRegisterSizeIsKept) {
    const AnalysedProgram program = analyze("OPENQASM 3.0; qubit[4294967295] q;");
    EXPECT_EQ(summary(program), "");
    EXPECT_EQ(program.symbols[SymbolId{7}].type.dims, std::vector<std::uint32_t>{4294967295u});
}

TEST(Qasm3Analysis, SyntaxErrorsSetTheFlagWithPositions) {
    const AnalysedProgram program = analyze("OPENQASM 3.0;\nqubit q\nh q;");
    ASSERT_TRUE(program.has_syntax_error());
    EXPECT_EQ(program.syntax_errors.front().location.file, "no file");
    EXPECT_EQ(program.syntax_errors.front().location.line, 3u);
}

// ---- include files --------------------------------------------------------

class Qasm3Includes : public testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the path, so tests in one process do not share files. A
        // directory with a semicolon in its name is created for the quoted search path test.
        root_ = std::filesystem::temp_directory_path() /
                ("palvek_qasm3_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "semi;colon");
        std::filesystem::create_directories(root_ / "other");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The temporary ofstream is flushed and closed at the end of the statement, before analyze
    // runs.
    void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

    std::filesystem::path root_;
};

// include_path is a semicolon-separated list. The first directory does not exist and is skipped,
// so lib.inc is found in the second. The included undefined_gate lands in include_semantic_errors,
// not semantic_errors, so summary stays empty. The gate definition is spliced into the program's
// statements, so g r resolves.
TEST_F(Qasm3Includes, SplicesTheFileAndKeepsItsErrorsApart) {
    write(root_ / "other" / "lib.inc", "gate g q { U(0, 0, 0) q; undefined_gate q; }\n");
    AnalyseOptions options;
    options.include_path = (root_ / "missing").string() + ";" + (root_ / "other").string();
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"lib.inc\"; qubit r; g r;", options);
    EXPECT_EQ(summary(program), "");
    EXPECT_EQ(program.include_semantic_errors.size(), 1u);
    ASSERT_EQ(gate_calls(program).size(), 1u);
    bool has_definition = false;
    for (const auto& s : program.statements) has_definition |= std::holds_alternative<GateDefinition>(s.statement);
    EXPECT_TRUE(has_definition);
}

// The quoted part is taken as one directory even though it contains ';', and it is searched first,
// so g is found. If it were split at the inner semicolon, the other directory's lib.inc, which
// defines only wrong, would leave g undefined.
TEST_F(Qasm3Includes, QuotedSearchPathPartMayHoldSemicolons) {
    write(root_ / "semi;colon" / "lib.inc", "gate g q { }\n");
    write(root_ / "other" / "lib.inc", "gate wrong q { }\n");
    AnalyseOptions options;
    std::string search_path = "\"";
    search_path += (root_ / "semi;colon").string();
    search_path += "\";" + (root_ / "other").string();
    options.include_path = search_path;
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"lib.inc\"; qubit r; g r;", options);
    EXPECT_EQ(summary(program), "");
}

// QASM3_PATH is read when the include is processed, so it is set before analyze and can be removed
// right after. setenv with 1 replaces any value already present.
TEST_F(Qasm3Includes, ReadsTheEnvironmentVariableAtEachInclude) {
    write(root_ / "other" / "env.inc", "gate from_env q { }\n");
    ::setenv("QASM3_PATH", (root_ / "other").string().c_str(), 1);
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"env.inc\"; qubit r; from_env r;");
    ::unsetenv("QASM3_PATH");
    EXPECT_EQ(summary(program), "");
}

// An absolute path is opened as written, without the search path, and the included text may
// declare qubits as well as gates.
TEST_F(Qasm3Includes, AbsolutePathIsUsedAsWritten) {
    write(root_ / "abs.inc", "qubit from_file;\n");
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"" + (root_ / "abs.inc").string() + "\"; U(0, 0, 0) from_file;");
    EXPECT_EQ(summary(program), "");
}

// A syntax error found in an included file carries that file's path as its location, not "no
// file".
TEST_F(Qasm3Includes, SyntaxErrorInsideAnIncludeSetsTheFlag) {
    write(root_ / "bad.inc", "gate g q {\n");
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"" + (root_ / "bad.inc").string() + "\";");
    ASSERT_TRUE(program.has_syntax_error());
    EXPECT_EQ(program.syntax_errors.front().location.file, (root_ / "bad.inc").string());
}

// A file that includes itself ends with an unsupported entry instead of repeating forever.
TEST_F(Qasm3Includes, SelfIncludeEndsWithAnError) {
    const std::string path = (root_ / "loop.inc").string();
    write(root_ / "loop.inc", "include \"" + path + "\";\n");
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"" + path + "\";");
    EXPECT_FALSE(program.unsupported.empty());
}

// Ten self-includes per level would expand 10^n times at depth n. The analysis must still finish
// and report an unsupported entry.
TEST_F(Qasm3Includes, FilesIncludingThemselvesManyTimesEndQuickly) {
    const std::string path = (root_ / "fan.inc").string();
    std::string text;
    for (int i = 0; i < 10; ++i) text += "include \"" + path + "\";\n";
    write(root_ / "fan.inc", text);
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"" + path + "\";");
    ASSERT_FALSE(program.unsupported.empty());
}

// Naming a directory as the include file gives exactly one unsupported entry and nothing spliced.
TEST_F(Qasm3Includes, DirectoryIsNotReadable) {
    const AnalysedProgram program = analyze("OPENQASM 3.0; include \"" + (root_ / "other").string() + "\";");
    ASSERT_EQ(program.unsupported.size(), 1u);
}

}  // namespace
}  // namespace palvek::qasm3

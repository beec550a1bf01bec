#pragma once

// Helpers shared by the files that lower an analysed OpenQASM 3 program.
// Private to the library.

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "palvek/qasm3_frontend.hpp"

namespace palvek::qasm3::detail {

inline std::unexpected<ParseError> syntax_error(std::string detail) {
    return std::unexpected(ParseError::syntax(std::move(detail)));
}

inline std::string quoted(std::string_view name) { return std::string("'").append(name).append("'"); }

// A modified gate is not the plain gate; applying it as one would silently
// build a different circuit.
std::expected<void, ParseError> refuse_modifiers(const GateCall& call);

inline std::span<const TExpr> params_of(const GateCall& call) {
    if (!call.params) return {};
    return *call.params;
}

// A top-level declaration of qubits: its symbol, name and size.
struct QubitDeclaration {
    SymbolId id;
    std::string_view name;  // valid while the declaration is being lowered
    std::uint64_t size;
};

// The declaration's qubits, or nothing for a declaration of another type or
// an unresolved name.
std::optional<QubitDeclaration> qubit_declaration(const QuantumDeclaration& declaration, const SymbolTable& symbols);

// What the qubit table holds so far, so that a declaration that would pass
// the limits is refused before any of its qubits are allocated.
struct QubitTableSize {
    std::uint64_t qubits = 0;
    std::uint64_t label_bytes = 0;
    std::expected<void, ParseError> add(const QubitDeclaration& declaration, const LoweringLimits& limits);
};

// Appends the register's qubits, labelled "name[i]", and records its offset.
void allocate_register(const QubitDeclaration& declaration, QubitOffsets& offsets, Circuit& circuit);

// Lowers a program one top-level statement at a time, as the analysis hands
// them over. The errors keep the order of a lowering after the analysis:
// analysis errors first, then the qubit table's limits, then the first call
// that fails, then validation. A call that fails ends the lowering, and the
// circuit is dropped at once; later declarations are still measured against
// the limits, since their error would win.
class ProgramLowering final : public StatementConsumer {
public:
    explicit ProgramLowering(const LoweringLimits& limits) : limits_(limits) {}
    void consume(Stmt&& statement, const AnalysedProgram& program, bool clean) override;
    // Lowers a statement the caller keeps; definitions are copied.
    void lower(const Stmt& statement, const AnalysedProgram& program, bool clean);
    std::expected<Circuit, ParseError> finish(const AnalysedProgram& program);
    void reserve_operations(std::uint64_t count) { circuit_.operations().reserve(count); }

private:
    LoweringLimits limits_;
    Circuit circuit_;
    QubitOffsets offsets_;
    QubitTableSize table_size_;
    std::deque<GateDefinition> definitions_;  // the bodies the gate table points into
    GateTable gates_;
    std::optional<LoweringState> state_;  // made with the first call: it refers to the program's symbols
    std::optional<ParseError> qubit_error_;
    std::optional<ParseError> call_error_;
    bool analysis_failed_ = false;
    // Kept from call to call, so that calls allocate no lists of their own.
    std::vector<QubitRange> ranges_;
    std::vector<std::uint64_t> qubits_;

    bool still_clean(bool clean);
    void define(GateDefinition&& definition, const AnalysedProgram& program);
    void declare(const QuantumDeclaration& declaration, const AnalysedProgram& program);
    void call(const GateCall& call, const AnalysedProgram& program);
    // A register operand stands for all its qubits: the call repeats once
    // per qubit, single qubits taking part in every application.
    std::expected<void, ParseError> apply_top_level_call(const GateCall& call, LoweringState& state);
    bool lowering_calls() const { return !analysis_failed_ && !qubit_error_ && !call_error_; }
    void drop_circuit() { circuit_ = Circuit{}; }
};

}  // namespace palvek::qasm3::detail

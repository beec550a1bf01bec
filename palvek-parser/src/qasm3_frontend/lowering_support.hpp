#pragma once

// Helpers shared by the files that lower an analysed OpenQASM 3 program.
// Private to the library.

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

// The qubit table of the top-level declarations, labelled "name[i]", after
// checking that it fits the limits.
std::expected<QubitOffsets, ParseError> allocate_qubits(const AnalysedProgram& program, const LoweringLimits& limits,
                                                        Circuit& circuit);

}  // namespace palvek::qasm3::detail

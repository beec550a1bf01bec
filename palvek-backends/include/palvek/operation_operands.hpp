#pragma once

#include "palvek/circuit.hpp"
#include "palvek/gate_kind.hpp"

namespace palvek {

// Whether an operation carries the qubits and parameters its kind uses.
// Validated circuits and the Python builder always supply them; a simulator
// passes over any other operation rather than read beyond its lists.
inline bool has_operands(const Operation& op) {
    return op.qubits.size() >= qubit_count(op.kind) && op.params.size() >= param_count(op.kind);
}

}  // namespace palvek

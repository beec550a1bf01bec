/*
 * Helpers that build an Operation or a Circuit in one expression for tests.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "palvek/circuit.hpp"
#include "palvek/gate_kind.hpp"

namespace palvek::testing {

inline Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params = {}) {
    Operation o;
    o.kind = kind;
    o.qubits = std::move(qubits);
    o.params = std::move(params);
    return o;
}

inline Circuit circuit_of(std::uint64_t n, std::vector<Operation> ops) {
    Circuit c(n);
    // Appends through push, which does no checking, so tests can build circuits that validate()
    // would reject.
    for (auto& o : ops) c.push(std::move(o));
    return c;
}

}  // namespace palvek::testing

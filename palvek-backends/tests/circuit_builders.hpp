#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "palvek/circuit.hpp"

namespace palvek::test {

// An operation without the front-end texts.
inline Operation op(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params = {}) {
    Operation o;
    o.kind = kind;
    o.qubits = std::move(qubits);
    o.params = std::move(params);
    return o;
}

// A circuit of n unlabelled qubits holding `ops` unchecked, in order.
inline Circuit circuit_of(std::uint64_t n, std::vector<Operation> ops) {
    Circuit c(n);
    for (auto& o : ops) c.push(std::move(o));
    return c;
}

}  // namespace palvek::test

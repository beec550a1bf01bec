#include "palvek/normalizer.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace palvek {
namespace {

// The parameters whose sign depends on the convention: [first, end) of the
// operation's list. Every other kind has none (first == end).
struct SignedParams {
    std::size_t first = 0;
    std::size_t end = 0;
};

SignedParams signed_params(GateKind kind) {
    switch (kind) {
    case GateKind::RZ:
    case GateKind::P:
    case GateKind::CRZ:
    case GateKind::CP:
        return {0, 1};
    case GateKind::U:
        return {1, 3};  // φ, λ; θ is a rotation about Y
    case GateKind::CU:
        return {1, 4};  // φ, λ, γ
    default:
        return {};
    }
}

// Negation as a bit operation, so that zeros, infinities and NaN payloads
// come back unchanged after a second rewrite; arithmetic negation of a NaN
// is not guaranteed to keep its payload or even flip its sign.
double flip_sign(double value) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63));
}

// Refuses the whole circuit up front, so a malformed operation is never
// half-rewritten and no list is read past its end.
void require_signed_params(const Circuit& circuit) {
    const auto& operations = circuit.operations();
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const Operation& op = operations[i];
        const SignedParams range = signed_params(op.kind);
        if (op.params.size() < range.end) {
            throw std::logic_error("normalize: operation " + std::to_string(i) + " (" +
                                   std::string(gate_kind_name(op.kind)) + ") carries " +
                                   std::to_string(op.params.size()) + " parameters but its kind uses " +
                                   std::to_string(range.end));
        }
    }
}

}  // namespace

Circuit normalize_circuit(const Circuit& circuit, Convention from, Convention to) {
    if (from == to) return circuit;

    require_signed_params(circuit);
    // Labels name qubits of the source text, which no longer describes the
    // rewritten circuit; the table keeps only its size.
    Circuit result(circuit.num_qubits());
    result.operations().reserve(circuit.operations().size());
    for (const Operation& op : circuit.operations()) {
        Operation rewritten = op;
        const SignedParams range = signed_params(op.kind);
        for (std::size_t p = range.first; p < range.end; ++p) rewritten.params[p] = flip_sign(rewritten.params[p]);
        result.push(std::move(rewritten));
    }
    return result;
}

}  // namespace palvek

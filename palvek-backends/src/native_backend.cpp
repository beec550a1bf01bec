#include "palvek/native_backend.hpp"

#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

std::vector<Complex> zero_state(std::uint64_t num_qubits) {
    std::vector<Complex> state(std::size_t{1} << num_qubits);
    state[0] = {1.0, 0.0};
    return state;
}

void apply_circuit(std::span<Complex> state, const Circuit& circuit) {
    for (const Operation& op : circuit.operations()) {
        if (has_operands(op)) apply_gate(state, op.kind, op.qubits, op.params);
    }
}

BackendOutput NativeBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    BackendOutput out;
    out.statevector = zero_state(circuit.num_qubits());
    apply_circuit(out.statevector, circuit);
    out.counts = sample_counts(out.statevector, shots, seed);
    return out;
}

}  // namespace palvek

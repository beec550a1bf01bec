#include "palvek/statevector_run.hpp"

#include "palvek/native_backend.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"

namespace palvek {

BackendOutput run_statevector(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, ApplyOperation apply) {
    BackendOutput out{zero_state(circuit.num_qubits()), {}};
    for (const Operation& op : circuit.operations()) {
        if (has_operands(op)) apply(out.statevector, op);
    }
    if (shots > 0) out.counts = sample_counts(out.statevector, shots, seed);
    return out;
}

}  // namespace palvek

/*
 * Runs a circuit on the native statevector, starting from the all-zero state of its qubit count.
 * Each operation that has operands goes to the caller's push together with the runner. The runner
 * is flushed, and counts are sampled from the final amplitudes when shots are requested.
 */
#include "palvek/statevector_run.hpp"

#include "palvek/native_backend.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"

namespace palvek {

BackendOutput run_statevector(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, PushOperation push) {
    BackendOutput out{zero_state(circuit.num_qubits()), {}};
    BlockedRunner runner(out.statevector);
    for (const Operation& op : circuit.operations()) {
        if (has_operands(op)) push(runner, op);
    }
    runner.flush();
    // With zero shots the counts stay empty and only the statevector is returned.
    if (shots > 0) out.counts = sample_counts(out.statevector, shots, seed);
    return out;
}

}  // namespace palvek

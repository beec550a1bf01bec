#include "palvek/noisy_backend.hpp"

#include <algorithm>
#include <vector>

#include "palvek/native_backend.hpp"
#include "palvek/operation_operands.hpp"
#include "palvek/shot_sampler.hpp"
#include "palvek/statevector.hpp"

namespace palvek {
namespace {

void reset_to_zero_state(std::span<Complex> state) {
    std::fill(state.begin(), state.end(), Complex{});
    state[0] = {1.0, 0.0};
}

// One trajectory's gates, each followed by its channel on each of its qubits,
// grouped into cache blocks by `runner`, which works on `state`.
void run_trajectory(std::span<Complex> state, BlockedRunner& runner, const Circuit& circuit, const NoiseModel& model,
                    Xoshiro256pp& rng) {
    for (const Operation& op : circuit.operations()) {
        // Never from the builder or the front ends; passed over with its noise
        // rather than read past its lists.
        if (!has_operands(op)) continue;
        push_native_gate(runner, op);
        const std::optional<NoiseChannel>& channel =
            op.qubits.size() == 1 ? model.channel_1q : op.qubits.size() == 2 ? model.channel_2q : std::nullopt;
        if (!channel) continue;
        for (std::uint64_t q : op.qubits) channel->push(runner, state, q, rng);
    }
    runner.flush();
}

// Unlike the shared sampler, a draw equal to a running sum moves on to the
// next index, so a basis state of probability 0 is never chosen (except the
// last, when the draw is not below the total).
std::uint64_t measure(std::span<const Complex> state, Xoshiro256pp& rng) {
    const double u = rng.uniform();
    double running = 0.0;
    for (std::uint64_t i = 0; i < state.size(); ++i) {
        running = running + (state[i].re * state[i].re + state[i].im * state[i].im);
        if (u < running) return i;
    }
    return state.size() - 1;
}

std::uint64_t apply_readout_error(std::uint64_t outcome, std::uint64_t num_qubits, double rate, Xoshiro256pp& rng) {
    for (std::uint64_t k = 0; k < num_qubits; ++k) {
        if (rng.uniform() < rate) outcome ^= std::uint64_t{1} << k;
    }
    return outcome;
}

Counts counts_from_outcomes(const std::vector<std::uint64_t>& per_outcome, std::uint64_t num_qubits) {
    Counts counts;
    for (std::uint64_t i = 0; i < per_outcome.size(); ++i) {
        if (per_outcome[i] == 0) continue;
        // Zero qubits measure to the empty key here, not to the sampler's "0".
        counts.emplace_back(num_qubits == 0 ? std::string() : bitstring_key(i, num_qubits), per_outcome[i]);
    }
    return counts;
}

}  // namespace

BackendOutput NoisyBackend::simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const {
    const std::uint64_t n = circuit.num_qubits();
    Xoshiro256pp rng(seed);
    BackendOutput out;
    out.statevector = zero_state(n);
    std::vector<std::uint64_t> per_outcome(shots > 0 ? out.statevector.size() : 0, 0);
    const std::uint64_t trajectories = std::max<std::uint64_t>(shots, 1);
    BlockedRunner runner(out.statevector);
    for (std::uint64_t t = 0; t < trajectories; ++t) {
        if (t > 0) reset_to_zero_state(out.statevector);
        run_trajectory(out.statevector, runner, circuit, model_, rng);
        if (shots == 0) break;
        std::uint64_t outcome = measure(out.statevector, rng);
        if (model_.readout_error) outcome = apply_readout_error(outcome, n, *model_.readout_error, rng);
        ++per_outcome[outcome];
    }
    out.counts = counts_from_outcomes(per_outcome, n);
    return out;
}

}  // namespace palvek

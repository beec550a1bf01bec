#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "palvek/backend.hpp"
#include "palvek/blocked_runner.hpp"
#include "palvek/xoshiro.hpp"

namespace palvek {

// A noise channel sampled as one quantum jump per application.
struct NoiseChannel {
    enum class Kind : std::uint8_t {
        Depolarizing,      // X, Y or Z, each with probability p/3
        AmplitudeDamping,  // decay from 1 to 0 at rate γ = p
    };
    Kind kind;
    double probability;

    // Samples the channel once on `qubit`, with exactly one draw. Rates are
    // used as given: nothing is range-checked.
    void apply(std::span<Complex> state, std::uint64_t qubit, Xoshiro256pp& rng) const;

    // The same, through a runner that applies ops to `state`: a depolarizing
    // draw queues its Pauli behind the ops already pushed; damping first
    // applies them all, then acts on the state at once. Draws come in the
    // same order, with the same values, as from `apply`.
    void push(BlockedRunner& runner, std::span<Complex> state, std::uint64_t qubit, Xoshiro256pp& rng) const;
};

struct NoiseModel {
    std::optional<double> readout_error;      // chance of flipping each measured bit
    std::optional<NoiseChannel> channel_1q;   // after every one-qubit operation
    std::optional<NoiseChannel> channel_2q;   // after every two-qubit operation, per qubit

    // The model behind the backend name "noisy".
    static NoiseModel standard() {
        return {std::nullopt, NoiseChannel{NoiseChannel::Kind::Depolarizing, 0.001},
                NoiseChannel{NoiseChannel::Kind::Depolarizing, 0.01}};
    }
};

}  // namespace palvek

#pragma once

#include "palvek/backend.hpp"
#include "palvek/noise.hpp"

namespace palvek {

// A statevector simulator that samples gate noise and readout error by
// quantum trajectories: every shot reruns the circuit on a fresh state.
class NoisyBackend final : public Backend {
public:
    explicit NoisyBackend(NoiseModel model) : model_(model) {}

    std::string_view name() const override { return "noisy-statevector"; }
    const NoiseModel& model() const { return model_; }

protected:
    std::string_view limit_prefix() const override { return "noisy"; }
    std::uint64_t qubit_limit() const override { return 18; }
    BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const override;

private:
    NoiseModel model_;
};

}  // namespace palvek

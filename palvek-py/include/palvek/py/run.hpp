#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include "palvek/backend.hpp"
#include "palvek/circuit.hpp"
#include "palvek/py/error.hpp"
#include "palvek/py/run_result.hpp"

namespace palvek::py {

// The four noise rates of run and run_qasm; any rate set selects the noisy
// backend, whatever the backend name.
struct NoiseRates {
    std::optional<double> depolarizing_1q;
    std::optional<double> depolarizing_2q;
    std::optional<double> amplitude_damping;
    std::optional<double> readout_error;

    bool any() const { return depolarizing_1q || depolarizing_2q || amplitude_damping || readout_error; }
};

// A new backend for its exact name, or ValueError
// "unknown backend '{name}'; available: statevector, quantrs2, roqoqo, noisy, density-matrix".
Result<std::unique_ptr<Backend>> make_backend(std::string_view name);

// The run core shared by run and run_qasm: picks the backend, runs the circuit
// once and converts the outcome.
Result<RunResult> run_circuit(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, std::string_view backend,
                              const NoiseRates& rates);

// A backend's outcome as a RunResult value, or its error as ValueError.
Result<RunResult> into_run_result(std::expected<BackendOutput, BackendError>&& outcome, std::uint64_t num_qubits);

// Registration value of the module function run.
Result<Ref> make_run(PyObject* module);

}  // namespace palvek::py

#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "palvek/backend.hpp"
#include "palvek/circuit.hpp"
#include "palvek/py/arguments.hpp"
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

// The parameter names of run and run_qasm: what they take the circuit from,
// then the seven run options the two share.
constexpr std::array<std::string_view, 8> run_parameters(std::string_view circuit_parameter) {
    return {circuit_parameter, "shots",           "seed",
            "backend",         "depolarizing_1q", "depolarizing_2q",
            "amplitude_damping", "readout_error"};
}

// A new backend for its exact name, or ValueError
// "unknown backend '{name}'; available: statevector, quantrs2, roqoqo, noisy, density-matrix".
Result<std::unique_ptr<Backend>> make_backend(std::string_view name);

// The run core shared by run and run_qasm: picks the backend, runs the circuit
// once and converts the outcome.
Result<RunResult> run_circuit(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, std::string_view backend,
                              const NoiseRates& rates);

// A backend's outcome as a RunResult value, or its error as ValueError.
Result<RunResult> into_run_result(std::expected<BackendOutput, BackendError>&& outcome, std::uint64_t num_qubits);

// The body of the module function run, which run_qasm shares for its parsed
// circuit: the run options as the binding layer hands them over (absent ones
// empty, so their defaults apply here), the run, and the new RunResult object.
Result<Ref> run(const Circuit& circuit, std::optional<std::uint64_t> shots, std::optional<std::uint64_t> seed,
                std::optional<std::string> backend, FloatOrNone depolarizing_1q, FloatOrNone depolarizing_2q,
                FloatOrNone amplitude_damping, FloatOrNone readout_error);

// Registration value of the module function run.
Result<Ref> make_run(PyObject* module);

}  // namespace palvek::py

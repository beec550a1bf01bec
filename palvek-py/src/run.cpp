// The module function run and the run core that run_qasm shares.

#include "palvek/py/run.hpp"

#include <string>

#include "palvek/density_matrix_backend.hpp"
#include "palvek/huge_pages.hpp"
#include "palvek/native_backend.hpp"
#include "palvek/noisy_backend.hpp"
#include "palvek/quantrs2_backend.hpp"
#include "palvek/roqoqo_backend.hpp"
#include "palvek/py/circuit_class.hpp"
#include "palvek/py/constants.hpp"
#include "palvek/py/registration.hpp"

namespace palvek::py {
namespace {

// Same parameter list as run_qasm except the first name; the two functions therefore take
// identical keywords after it.
constexpr auto kRunParams = run_parameters("circuit");

constexpr const char* kRunDoc =
    "Simulate a circuit and return measurement results.\n"
    "\n"
    "Args:\n"
    "    circuit (Circuit): Circuit built with the builder API.\n"
    "    shots (int): Measurement samples. ``0`` returns exact statevector only.\n"
    "    seed (int): PRNG seed for reproducible counts. Default: ``palvek.DEFAULT_SEED``.\n"
    "    backend (str): ``\"statevector\"`` (default), ``\"quantrs2\"``, ``\"roqoqo\"``, or ``\"noisy\"``.\n"
    "    depolarizing_1q (float | None): Single-qubit depolarizing error rate (0\u20131).\n"
    "        If set, activates the noisy backend regardless of ``backend`` kwarg.\n"
    "    depolarizing_2q (float | None): Two-qubit depolarizing error rate (0\u20131).\n"
    "    amplitude_damping (float | None): T1 decay rate \u03B3 per gate step.\n"
    "    readout_error (float | None): Classical bit-flip probability at measurement.\n"
    "\n"
    "Returns:\n"
    "    RunResult: Simulation result with ``.counts``, ``.probabilities``, ``.statevector``.\n"
    "\n"
    "Example (noiseless)::\n"
    "\n"
    "    import palvantoreth as palvek\n"
    "    c = palvek.Circuit(2)\n"
    "    c.h(0)\n"
    "    c.cx(0, 1)\n"
    "    result = palvek.run(c, shots=1024)\n"
    "    print(result.top_states(2))  # \"11\" and \"00\" at 0.5 each\n"
    "\n"
    "Example (NISQ noise)::\n"
    "\n"
    "    result = palvek.run(c, shots=4096, depolarizing_1q=0.001, depolarizing_2q=0.01, readout_error=0.02)\n"
    "    print(result.counts)  # dominated by \"00\" and \"11\", some leakage to \"01\" and \"10\"";

// Only circuit is required; the other seven parameters may be omitted or given by keyword.
constexpr Signature kRun{"run",
                         {},
                         kRunParams,
                         1,
                         "(circuit, shots=0, seed=..., backend=\"statevector\", depolarizing_1q=None, "
                         "depolarizing_2q=None, amplitude_damping=None, readout_error=None)",
                         kRunDoc};

// make_backend treats this and "native" alike, both selecting NativeBackend.
constexpr std::string_view kDefaultBackend = "statevector";

// A depolarizing rate fills its channel; amplitude damping fills each channel
// left without one.
std::optional<NoiseChannel> channel_from(std::optional<double> depolarizing, std::optional<double> damping) {
    // A depolarizing rate takes precedence over damping for its channel. With depolarizing_1q=0.01
    // and amplitude_damping=0.02, the 1q channel is Depolarizing(0.01) and the 2q channel, having
    // no depolarizing_2q, is AmplitudeDamping(0.02).
    if (depolarizing) return NoiseChannel{NoiseChannel::Kind::Depolarizing, *depolarizing};
    if (damping) return NoiseChannel{NoiseChannel::Kind::AmplitudeDamping, *damping};
    return std::nullopt;
}

// Brace initialization is positional, so readout error, 1q channel and 2q channel must stay in
// NoiseModel's member order.
NoiseModel model_from(const NoiseRates& rates) {
    return {rates.readout_error, channel_from(rates.depolarizing_1q, rates.amplitude_damping),
            channel_from(rates.depolarizing_2q, rates.amplitude_damping)};
}

}  // namespace

// Accepts the aliases "native", "dm" and "density-matrix" alongside the names the docstring lists.
// "noisy" uses NoiseModel::standard() rather than caller rates.
Result<std::unique_ptr<Backend>> make_backend(std::string_view name) {
    if (name == "statevector" || name == "native") return std::make_unique<NativeBackend>();
    if (name == "roqoqo") return std::make_unique<RoqoqoBackend>();
    if (name == "quantrs2") return std::make_unique<Quantrs2Backend>();
    if (name == "density-matrix" || name == "dm") return std::make_unique<DensityMatrixBackend>();
    if (name == "noisy") return std::make_unique<NoisyBackend>(NoiseModel::standard());
    return std::unexpected(value_error("unknown backend '" + std::string(name) +
                                       "'; available: statevector, quantrs2, roqoqo, noisy, density-matrix"));
}

Result<RunResult> run_circuit(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed, std::string_view backend,
                              const NoiseRates& rates) {
    // Whenever rates.any() holds, a NoisyBackend built from those rates is used and the backend
    // name is never passed to make_backend, so an unknown name then raises nothing.
    Result<std::unique_ptr<Backend>> chosen =
        rates.any() ? Result<std::unique_ptr<Backend>>(std::make_unique<NoisyBackend>(model_from(rates)))
                    : make_backend(backend);
    if (!chosen) return std::unexpected(std::move(chosen.error()));
    // The qubit count is passed on so into_run_result can record how wide bitstring keys must be.
    const std::uint64_t num_qubits = circuit.num_qubits();
    return into_run_result((*chosen)->run(circuit, shots, seed), num_qubits);
}

Result<RunResult> into_run_result(std::expected<BackendOutput, BackendError>&& outcome, std::uint64_t num_qubits) {
    // Backend failures surface to Python as ValueError carrying the backend's own display text.
    if (!outcome) return std::unexpected(value_error(outcome.error().display()));
    RunResult result;
    const std::size_t size = outcome->statevector.size();
    result.probabilities.reserve(size);
    // Advised after reserve but before resize, so the hint precedes the first writes that resize's
    // zero-fill makes to the buffer.
    advise_huge_pages(result.probabilities.data(), size * sizeof(double));
    result.probabilities.resize(size);
    const Complex* amplitudes = outcome->statevector.data();
    double* probabilities = result.probabilities.data();
    // Each probability is |amplitude|²; for example, amplitude (0.6, 0.8) gives 0.36 + 0.64 = 1.0.
    for (std::size_t i = 0; i < size; ++i) {
        probabilities[i] = amplitudes[i].re * amplitudes[i].re + amplitudes[i].im * amplitudes[i].im;
    }
    // Moved only after the loop, because amplitudes points into this vector and moving it earlier
    // would leave that pointer reading a moved-from buffer.
    result.statevector = std::move(outcome->statevector);
    result.counts = std::move(outcome->counts);
    result.num_qubits = num_qubits;
    return result;
}

Result<Ref> run(const Circuit& circuit, std::optional<std::uint64_t> shots, std::optional<std::uint64_t> seed,
                std::optional<std::string> backend, FloatOrNone depolarizing_1q, FloatOrNone depolarizing_2q,
                FloatOrNone amplitude_damping, FloatOrNone readout_error) {
    const NoiseRates rates{depolarizing_1q.value, depolarizing_2q.value, amplitude_damping.value, readout_error.value};
    // Omitted shots become 0 and an omitted seed becomes kDefaultSeed. The backend string_view
    // borrows from the optional, which outlives the call.
    Result<RunResult> result = run_circuit(circuit, shots.value_or(0), seed.value_or(kDefaultSeed),
                                           backend ? std::string_view(*backend) : kDefaultBackend, rates);
    if (!result) return std::unexpected(std::move(result.error()));
    return new_run_result_object(std::move(*result));
}

Result<Ref> make_run(PyObject* module) { return make_function<kRun, &run>(module); }

}  // namespace palvek::py

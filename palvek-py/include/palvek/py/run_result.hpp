#pragma once

#include <cstdint>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/py/class_object.hpp"

namespace palvek::py {

// A finished simulation as the Python class RunResult holds it. Never changed
// after it is made; its Python lists and dictionaries are built on each read.
struct RunResult {
    std::vector<double> probabilities;     // re·re + im·im per amplitude, not normalised
    std::vector<Complex> statevector;      // the backend's final amplitudes
    Counts counts;                         // ascending by bitstring
    std::uint64_t num_qubits = 0;          // the bitstring width of top_states
};

template <>
struct ClassOf<RunResult> {
    static constexpr const char* name = "RunResult";
    static Result<PyTypeObject*> object();
};

// A new RunResult instance that owns the value.
Result<Ref> new_run_result_object(RunResult&& value);

}  // namespace palvek::py

// validate_qasm(source): the statistics of parsed OpenQASM, without a backend.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvek/circuit_stats.hpp"
#include "palvek/py/entry.hpp"
#include "palvek/py/qasm_functions.hpp"
#include "palvek/py/qasm_source.hpp"
#include "palvek/py/registration.hpp"

namespace palvek::py {
namespace {

// A single, required parameter.
constexpr std::string_view kParams[] = {"source"};

constexpr Signature kValidateQasm{
    "validate_qasm", {}, kParams, 1, "(source)",
    "Parse an OpenQASM string and return circuit statistics without simulating.\n"
    "\n"
    "Returns:\n"
    "    dict with keys ``qubits``, ``gates``, ``depth``.",
};

Result<Ref> validate_qasm(std::string source) {
    // Parsed exactly as run_qasm parses, so a source that validates here is one run_qasm accepts
    // at the parsing step.
    Result<palvek::Circuit> circuit = parse_source(source);
    if (!circuit) return std::unexpected(std::move(circuit.error()));
    // A failure from circuit_stats is turned into a ValueError before anything else is reported.
    auto stats = or_value_error(circuit_stats(*circuit));
    if (!stats) return std::unexpected(std::move(stats.error()));
    // Keys appear in the dict in this order. The qubit count comes from the circuit itself, while
    // gate count and depth come from the statistics.
    const std::vector<std::pair<std::string_view, std::uint64_t>> entries = {
        {"qubits", circuit->num_qubits()},
        {"gates", stats->gate_count},
        {"depth", stats->depth},
    };
    return dict_from_pairs(entries);
}

}  // namespace

Result<Ref> make_validate_qasm(PyObject* module) { return make_function<kValidateQasm, &validate_qasm>(module); }

}  // namespace palvek::py

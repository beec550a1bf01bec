// run_qasm(source, ...): parse OpenQASM, then run the circuit as run does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "palvek/py/entry.hpp"
#include "palvek/py/qasm_functions.hpp"
#include "palvek/py/qasm_source.hpp"
#include "palvek/py/registration.hpp"
#include "palvek/py/run.hpp"

namespace palvek::py {
namespace {

// Shares run's parameter layout with the first entry named "source", so every keyword run_qasm
// accepts after it matches run.
constexpr auto kParams = run_parameters("source");

constexpr const char* kDoc =
    "Parse an OpenQASM string and simulate it.\n"
    "\n"
    "``include`` directives are stripped automatically \u2014 all gates from\n"
    "``stdgates.inc`` are handled internally.\n"
    "\n"
    "Args:\n"
    "    source (str): OpenQASM 2.0 or 3.0 source string.\n"
    "    shots (int): Measurement samples. ``0`` = exact statevector only.\n"
    "    seed (int): PRNG seed.\n"
    "    backend (str): ``\"statevector\"``, ``\"quantrs2\"``, ``\"roqoqo\"``, or ``\"noisy\"``.\n"
    "    depolarizing_1q (float | None): Single-qubit depolarizing error rate.\n"
    "    depolarizing_2q (float | None): Two-qubit depolarizing error rate.\n"
    "    amplitude_damping (float | None): T1 amplitude damping rate \u03B3 per gate step.\n"
    "    readout_error (float | None): Classical readout bit-flip probability.\n"
    "\n"
    "Returns:\n"
    "    RunResult\n"
    "\n"
    "Example::\n"
    "\n"
    "    import palvantoreth as palvek\n"
    "    qasm = '''\n"
    "    OPENQASM 2.0;\n"
    "    include \"qelib1.inc\";\n"
    "    qreg q[2];\n"
    "    h q[0];\n"
    "    cx q[0], q[1];\n"
    "    '''\n"
    "    result = palvek.run_qasm(qasm, shots=1024)\n"
    "    print(result.counts)  # {'00': ~512, '11': ~512}";

// The text signature repeats kParams' order and run's defaults; neither is derived from the other.
constexpr Signature kRunQasm{"run_qasm",
                             {},
                             kParams,
                             1,
                             "(source, shots=0, seed=..., backend=\"statevector\", depolarizing_1q=None, "
                             "depolarizing_2q=None, amplitude_damping=None, readout_error=None)",
                             kDoc};

// The source is parsed before the backend name or a noise rate is looked at,
// so a bad source wins over a bad backend name.
Result<Ref> run_qasm(std::string source, std::optional<std::uint64_t> shots, std::optional<std::uint64_t> seed,
                     std::optional<std::string> backend, FloatOrNone depolarizing_1q, FloatOrNone depolarizing_2q,
                     FloatOrNone amplitude_damping, FloatOrNone readout_error) {
    // Parsing happens first and alone. parse_source removes include lines, chooses the OpenQASM 3
    // parser when the text starts with "OPENQASM 3" after white space, and otherwise parses as
    // OpenQASM 2.
    Result<palvek::Circuit> circuit = parse_source(source);
    if (!circuit) return std::unexpected(std::move(circuit.error()));
    // Delegates to the module function run, so backend choice, the noise override and the shots
    // and seed defaults behave identically, and the result becomes a RunResult object.
    return run(*circuit, shots, seed, std::move(backend), depolarizing_1q, depolarizing_2q, amplitude_damping,
               readout_error);
}

}  // namespace

// Registers run_qasm under its Signature for the module.
Result<Ref> make_run_qasm(PyObject* module) { return make_function<kRunQasm, &run_qasm>(module); }

}  // namespace palvek::py

// normalize and normalize_qasm: the angle-convention rewrite for a Circuit
// object or for OpenQASM text, always into a new Circuit object.

#include "palvek/py/normalize.hpp"

#include <optional>
#include <string>
#include <utility>

#include "palvek/py/circuit_class.hpp"
#include "palvek/py/constants.hpp"
#include "palvek/py/qasm_source.hpp"
#include "palvek/py/registration.hpp"

namespace palvek::py {
namespace {

// One name a caller may pass, paired with the Convention it selects; several names share a
// convention, so the name, not the convention, is what a lookup compares.
struct ConventionName {
    std::string_view name;
    Convention convention;
};

// Searched in order by parse_convention with an exact, case-sensitive compare. "ibm" and "qiskit"
// give Standard and "quantrs2" gives Reversed, while "IBM" or "Standard" match no entry and raise
// ValueError.
constexpr ConventionName kConventionNames[] = {
    {"standard", Convention::Standard}, {"ibm", Convention::Standard},      {"qiskit", Convention::Standard},
    {"reversed", Convention::Reversed}, {"quantrs2", Convention::Reversed},
};

// Positional order of the Python parameters. With the required count of 1 in the Signatures below,
// only the first must be passed; an omitted convention reaches normalize or normalize_qasm as an
// empty optional.
constexpr std::string_view kNormalizeParams[] = {"circuit", "from_convention", "to_convention"};
constexpr std::string_view kNormalizeQasmParams[] = {"source", "from_convention", "to_convention"};

constexpr std::string_view kNormalizeDoc =
    "Rewrite a circuit's Rz-family gate angles to match a target convention.\n"
    "\n"
    "Returns a **new** :class:`Circuit`; the original is unchanged.\n"
    "\n"
    "Conventions\n"
    "-----------\n"
    "``\"standard\"`` (aliases: ``\"ibm\"``, ``\"qiskit\"``)\n"
    "    ``Rz(λ) = [[e^{-iλ/2}, 0], [0, e^{+iλ/2}]]``\n"
    "    Used by: PalvanToreth native, roqoqo, q1tsim, IBM Quantum hardware.\n"
    "\n"
    "``\"reversed\"`` (alias: ``\"quantrs2\"``)\n"
    "    ``Rz(λ) = [[e^{+iλ/2}, 0], [0, e^{-iλ/2}]]``\n"
    "    Used by: quantrs2-core.\n"
    "\n"
    "Gates affected\n"
    "--------------\n"
    "``rz``, ``p`` (phase), ``crz``, ``cp``, ``u`` (phi/lambda only), ``cu`` (phi/lambda/gamma).\n"
    "``rx``, ``ry``, ``h``, ``cx`` and all Clifford gates are left unchanged.\n"
    "\n"
    "Args:\n"
    "    circuit (Circuit): Source circuit.\n"
    "    from_convention (str): Convention the circuit was written for. Default: ``\"reversed\"``.\n"
    "    to_convention (str): Target convention. Default: ``\"standard\"``.\n"
    "\n"
    "Returns:\n"
    "    Circuit: New normalized circuit.\n"
    "\n"
    "Example::\n"
    "\n"
    "    import math\n"
    "    import palvantoreth as palvek\n"
    "\n"
    "    def fidelity(a, b):\n"
    "        overlap = sum(complex(*x).conjugate() * complex(*y)\n"
    "                      for x, y in zip(a.statevector, b.statevector))\n"
    "        return abs(overlap) ** 2\n"
    "\n"
    "    # A QAOA layer written for quantrs2, whose Rz has the reversed sign.\n"
    "    c = palvek.Circuit(2)\n"
    "    c.h(0)\n"
    "    c.h(1)\n"
    "    c.cx(0, 1)\n"
    "    c.rz(-3 * math.pi / 2, 1)\n"
    "    c.cx(0, 1)\n"
    "    c.rx(-math.pi / 4, 0)\n"
    "    c.rx(-math.pi / 4, 1)\n"
    "\n"
    "    intended = palvek.run(c, backend=\"quantrs2\")\n"
    "    print(fidelity(palvek.run(c), intended))      # ~0.0\n"
    "    fixed = palvek.normalize(c)  # reversed -> standard\n"
    "    print(fidelity(palvek.run(fixed), intended))  # ~1.0\n";

constexpr std::string_view kNormalizeQasmDoc =
    "Parse an OpenQASM string and normalize its Rz convention in one step.\n"
    "\n"
    "Args:\n"
    "    source (str): OpenQASM 2.0 or 3.0 source.\n"
    "    from_convention (str): Convention assumed by the source. Default: ``\"reversed\"``.\n"
    "    to_convention (str): Target convention. Default: ``\"standard\"``.\n"
    "\n"
    "Returns:\n"
    "    Circuit: Parsed and normalized circuit.\n"
    "\n"
    "Example::\n"
    "\n"
    "    import palvantoreth as palvek\n"
    "\n"
    "    qasm = '''\n"
    "    OPENQASM 2.0;\n"
    "    include \"qelib1.inc\";\n"
    "    qreg q[2];\n"
    "    h q[0];\n"
    "    h q[1];\n"
    "    cx q[0], q[1];\n"
    "    rz(-4.71238898) q[1];\n"
    "    cx q[0], q[1];\n"
    "    rx(-0.39269908) q[0];\n"
    "    rx(-0.39269908) q[1];\n"
    "    '''\n"
    "    c = palvek.normalize_qasm(qasm)\n"
    "    result = palvek.run(c, shots=1024, backend=\"quantrs2\")\n"
    "    print(result.counts)\n";

// Module-level function (no owning class) with one required parameter. The defaults written in the
// text signature only describe behaviour: the real defaults are kConventionReversed and
// kConventionStandard in normalize, and the two must agree.
constexpr Signature kNormalize{"normalize", {}, kNormalizeParams, 1,
                               "(circuit, from_convention=\"reversed\", to_convention=\"standard\")", kNormalizeDoc};
constexpr Signature kNormalizeQasm{"normalize_qasm", {}, kNormalizeQasmParams, 1,
                                   "(source, from_convention=\"reversed\", to_convention=\"standard\")",
                                   kNormalizeQasmDoc};

// Both names are checked before any rewriting, from_convention first; the
// result is always a new object, never the argument. normalize_qasm shares it
// for its parsed circuit.
Result<Ref> normalize(const palvek::Circuit& circuit, std::optional<std::string> from,
                      std::optional<std::string> to) {
    // Only an absent from_convention falls back to the reversed default; any name that is passed
    // is looked up exactly as given.
    Result<Convention> from_convention = parse_convention(from ? *from : kConventionReversed);
    // The ValueError from parse_convention is moved out and returned unchanged, so Python sees its
    // message naming the bad convention; to_convention is then never examined.
    if (!from_convention) return std::unexpected(std::move(from_convention.error()));
    Result<Convention> to_convention = parse_convention(to ? *to : kConventionStandard);
    if (!to_convention) return std::unexpected(std::move(to_convention.error()));
    // The circuit arrives by const reference, and normalize_circuit's result is a separate value
    // that new_circuit_object wraps as a Python Circuit. The caller's object therefore stays as it
    // was, even when from and to name the same convention.
    return new_circuit_object(normalize_circuit(circuit, *from_convention, *to_convention));
}

// The source is parsed before the convention names are looked at, so a bad
// source is reported even when a name is wrong too.
Result<Ref> normalize_qasm(std::string source, std::optional<std::string> from_convention,
                           std::optional<std::string> to_convention) {
    // parse_source drops include lines and picks the OpenQASM 3 or 2 parser; its error is passed
    // on as is.
    Result<palvek::Circuit> parsed = parse_source(source);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // The conventions are moved because this call is their last use; the parsed circuit is read by
    // reference and dies on return, after normalize has built the new object.
    return normalize(*parsed, std::move(from_convention), std::move(to_convention));
}

}  // namespace

// Linear scan of the five-entry table, where the first exact match wins. For example, "qiskit"
// returns Convention::Standard, while "Qiskit" falls through to a ValueError that quotes the name
// and suggests the two canonical ones.
Result<Convention> parse_convention(std::string_view name) {
    for (const ConventionName& entry : kConventionNames) {
        if (entry.name == name) return entry.convention;
    }
    return std::unexpected(value_error("unknown convention '" + std::string(name) +
                                       "'; use 'standard' (IBM/Qiskit) or 'reversed' (quantrs2)"));
}

// Binds each C++ function to its Signature; make_function handles argument conversion and wraps
// the result as a callable for the module.
Result<Ref> make_normalize(PyObject* module) { return make_function<kNormalize, &normalize>(module); }
Result<Ref> make_normalize_qasm(PyObject* module) { return make_function<kNormalizeQasm, &normalize_qasm>(module); }

}  // namespace palvek::py

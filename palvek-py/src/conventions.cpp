// conventions: the twelve gate-convention checks of one pure statevector
// backend, as CheckResult objects.

#include "palvek/py/conventions.hpp"

#include <optional>
#include <string>
#include <vector>

#include "palvek/convention_checker.hpp"
#include "palvek/py/check_result_class.hpp"
#include "palvek/py/registration.hpp"
#include "palvek/py/run.hpp"

namespace palvek::py {
namespace {

// Noisy and density-matrix backends are refused: their amplitudes are not the
// state's, so every phase check would fail for reasons unrelated to conventions.
constexpr std::string_view kPureStatevectorBackends[] = {"statevector", "native", "roqoqo", "quantrs2"};

// Backend is the only parameter and is optional: the Signature requires zero, and the default is
// applied inside conventions() rather than during binding.
constexpr std::string_view kParams[] = {"backend"};

constexpr std::string_view kDoc =
    "Report which gate conventions a backend uses.\n"
    "\n"
    "Returns a list of :class:`CheckResult` covering 12 phase-sensitive checks:\n"
    "Rz sign, T/Tdg phase, T²=S, T⁴=Z, Sdg phase, S·Sdg=I,\n"
    "P~Rz global phase, CP≠CRz superposition, and qubit ordering (3 checks).\n"
    "\n"
    "This describes a backend; it does not certify one. The nine phase and\n"
    "relation checks report ``\"fail\"`` on disagreement, because those are claims\n"
    "the backend's own code contradicts. The three ordering checks report\n"
    "``\"differs\"``, because indexing qubits the other way round is a documented\n"
    "choice — Qiskit puts qubit 0 in the least significant bit, Cirq and CUDA-Q\n"
    "in the most significant, and none of them is wrong.\n"
    "\n"
    "Args:\n"
    "    backend (str): ``\"statevector\"``, ``\"quantrs2\"``, or ``\"roqoqo\"``.\n"
    "\n"
    "Returns:\n"
    "    list[CheckResult]\n"
    "\n"
    "Example::\n"
    "\n"
    "    import palvantoreth as pv\n"
    "\n"
    "    results = pv.conventions(\"quantrs2\")\n"
    "    for r in results:\n"
    "        if r.status in (\"fail\", \"differs\"):\n"
    "            print(f\"[{r.status}] {r.dimension}: {r.name} -- {r.detail}\")\n"
    "    failures = sum(r.status == \"fail\" for r in results)\n"
    "    print(f\"{failures} failing checks\")\n";

// The class name is empty, so errors read 'conventions()', and the explicit text signature shows
// the default in __doc__.
constexpr Signature kConventions{"conventions", {}, kParams, 0, "(backend=\"statevector\")", kDoc};

// An exact, case-sensitive comparison against each accepted name.
bool is_pure_statevector_backend(std::string_view name) {
    for (std::string_view accepted : kPureStatevectorBackends) {
        if (accepted == name) return true;
    }
    return false;
}

// Makes a list of exactly outcomes.size() slots and stores each item by index. If any item fails,
// its error is returned and the partly filled list is not handed out.
Result<Ref> new_check_result_list(const std::vector<CheckOutcome>& outcomes) {
    Result<Ref> list = detail::new_list(outcomes.size());
    if (!list) return list;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Result<Ref> item = new_object(check_result_from_outcome(outcomes[i]));
        if (!item) return item;
        detail::list_store(list->get(), i, std::move(*item));
    }
    return list;
}

// An absent backend means 'statevector'. The name is checked before make_backend, so a noisy or
// density-matrix name fails with ValueError rather than giving misleading phase results;
// make_backend's own error is passed through unchanged.
Result<Ref> conventions(std::optional<std::string> backend) {
    const std::string name = backend ? std::move(*backend) : std::string("statevector");
    if (!is_pure_statevector_backend(name)) {
        return std::unexpected(value_error("conventions() requires a pure statevector backend. Got '" + name +
                                           "'; valid: statevector, quantrs2, roqoqo. Noisy/density-matrix "
                                           "backends produce spurious phase failures."));
    }
    auto made = make_backend(name);
    if (!made) return std::unexpected(std::move(made.error()));
    // The checks run on the created backend, and the returned list keeps the order
    // check_conventions produced.
    const std::vector<CheckOutcome> outcomes = check_conventions(**made);
    return new_check_result_list(outcomes);
}

}  // namespace

// make_function binds calls by kConventions and passes them to conventions; an omitted backend
// reaches it as an empty optional.
Result<Ref> make_conventions(PyObject* module) { return make_function<kConventions, &conventions>(module); }

}  // namespace palvek::py

// The Python class CheckResult: five read-only getters and a repr over one
// convention check, with no constructor of its own.

#include "palvek/py/check_result_class.hpp"

#include <string>

#include "palvek/py/entry.hpp"
#include "palvek/py/registration.hpp"

namespace palvek::py {
namespace {

// Passed to class_docstring with an empty text signature, so it becomes __doc__ unchanged.
constexpr const char* kClassText =
    "One gate convention check result.\n"
    "\n"
    "Attributes:\n"
    "    dimension (str): Convention category (e.g. ``\"Rz sign\"``, ``\"T gate\"``).\n"
    "    name (str): Short description of the specific check.\n"
    "    passed (bool): ``True`` if the backend matches the reference.\n"
    "    status (str): ``\"pass\"``, ``\"fail\"``, ``\"differs\"``, or ``\"skip\"``.\n"
    "\n"
    "        ``\"fail\"`` means the backend contradicts its own gate set.\n"
    "        ``\"differs\"`` means it made a different but self-consistent and\n"
    "        documented choice — qubit ordering is the usual case, and it is\n"
    "        **not** a defect.\n"
    "    detail (str): Reference vs. actual values; skip reason on skip.";

// Each getter copies its field out of a const CheckResult; getter_def below exposes each one as a
// read-only property under the name given there.
std::string dimension(const CheckResult& result) { return result.dimension; }
std::string name(const CheckResult& result) { return result.name; }
bool passed(const CheckResult& result) { return result.passed; }
std::string status(const CheckResult& result) { return result.status; }
std::string detail(const CheckResult& result) { return result.detail; }
// Delegates to check_result_repr so the Python repr and the C++ text stay the same.
std::string repr(const CheckResult& result) { return check_result_repr(result); }

// No construct entry is set, so Python code cannot call CheckResult directly; instances are made
// from C++ values through new_object. The release entry frees the embedded CheckResult when an
// instance dies.
Result<PyTypeObject*> make_check_result_type() {
    ClassSpecification spec;
    spec.name = ClassOf<CheckResult>::name;
    spec.doc = class_docstring(spec.name, "", kClassText);
    spec.basic_size = sizeof(Instance<CheckResult>);
    spec.release = &release_instance<CheckResult>;
    spec.repr = &repr_entry<&repr>;
    spec.getters = {
        getter_def<&dimension>("dimension"), getter_def<&name>("name"),     getter_def<&passed>("passed"),
        getter_def<&status>("status"),       getter_def<&detail>("detail"),
    };
    return make_class(std::move(spec));
}

}  // namespace

// The type object is produced through class_once from make_check_result_type.
Result<PyTypeObject*> ClassOf<CheckResult>::object() { return class_once<&make_check_result_type>(); }

// This is the value registered in the module under CheckResult.
Result<Ref> make_check_result_class(PyObject* module) { return make_class_value<CheckResult>(module); }

}  // namespace palvek::py

// The module palvantoreth: its entry point and the ordered list of its public
// names, which is also the order of the module's __all__.
//
// Adding a function, say validate_qasm, takes one file of its own:
//
//   // src/validate_qasm.cpp
//   constexpr std::string_view kParams[] = {"source"};
//   constexpr Signature kValidateQasm{"validate_qasm", {}, kParams, 1, {}, "Docstring text."};
//   Result<Ref> validate(std::string source) { ...; return dict_from_pairs(...); }
//   Result<Ref> make_validate_qasm(PyObject* module) { return make_function<kValidateQasm, &validate>(module); }
//
// plus a header declaring make_validate_qasm, the source in CMakeLists.txt and
// one row in kRegistrations below at the name's place. Parameters with
// defaults follow the required ones, take std::optional<T> (or FloatOrNone)
// in the body and spell their defaults in the Signature's text signature, as
// "(circuit, shots=0, seed=...)". A system error becomes ValueError through
// or_value_error(expected) or value_error(text).
//
// Adding a class, say RunResult: specialise ClassOf<Value> in its header (see
// circuit_class.hpp), build its ClassSpecification once through class_once
// (methods with method_def<kSignature, &body> where the body takes
// `const Value&` first, getters with getter_def<&body>("name"), repr with
// repr_entry<&body>, and no `construct` for a class Python cannot call), make
// new instances with new_object(std::move(value)), and register
// make_class_value<Value>.

#include "palvek/py/check_result_class.hpp"
#include "palvek/py/circuit_class.hpp"
#include "palvek/py/constants.hpp"
#include "palvek/py/conventions.hpp"
#include "palvek/py/normalize.hpp"
#include "palvek/py/qasm_functions.hpp"
#include "palvek/py/registration.hpp"
#include "palvek/py/run.hpp"
#include "palvek/py/run_result.hpp"

namespace palvek::py {
namespace {

struct Registration {
    const char* name;
    Result<Ref> (*make)(PyObject* module);
};

constexpr Registration kRegistrations[] = {
    {"Circuit", &make_class_value<palvek::Circuit>},
    {"RunResult", &make_class_value<RunResult>},
    {"run", &make_run},
    {"run_qasm", &make_run_qasm},
    {"validate_qasm", &make_validate_qasm},
    {"normalize", &make_normalize},
    {"normalize_qasm", &make_normalize_qasm},
    {"conventions", &make_conventions},
    {"CheckResult", &make_check_result_class},
    {"DEFAULT_SEED", &make_default_seed},
    {"CONVENTION_STANDARD", &make_convention_standard},
    {"CONVENTION_REVERSED", &make_convention_reversed},
};

PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    "palvantoreth",
    "",       // the module's __doc__ is the empty text, not None
    0,        // no per-module state
    nullptr,  // every function is added by init_module
    nullptr, nullptr, nullptr, nullptr,
};

// Set once initialisation has succeeded; a second initialisation in the same
// process is refused, as the module keeps process-wide class objects.
PyObject* initialised_module = nullptr;

}  // namespace

Result<void> init_module(PyObject* module) {
    for (const Registration& registration : kRegistrations) {
        Result<Ref> value = registration.make(module);
        if (!value) return std::unexpected(std::move(value.error()));
        if (auto added = module_add(module, registration.name, value->get()); !added) return added;
    }
    return {};
}

}  // namespace palvek::py

PyMODINIT_FUNC PyInit_palvantoreth() {
    using namespace palvek::py;
    return guarded([]() -> Result<Ref> {
        if (initialised_module) {
            return std::unexpected(Error::described(
                PyExc_ImportError,
                "PyO3 modules compiled for CPython 3.8 or older may only be initialized once per interpreter process"));
        }
        Ref module = Ref::steal(PyModule_Create(&module_definition));
        if (!module) return fetched();
        if (auto initialised = init_module(module.get()); !initialised) return std::unexpected(std::move(initialised.error()));
        initialised_module = Ref(module).release();
        return module;
    });
}

// The module palvantoreth: its entry point and the ordered list of its public
// names.
//
// Adding a name: write its entry in a file of its own (src/<entry>.cpp) that
// exposes one registration function `Result<Ref> make_<entry>(PyObject* module)`
// — for a function, `make_function<kSignature, &body>`; for a class,
// `make_class_value<Value>` after specialising ClassOf<Value> (see
// circuit_class.hpp) — declare it in a header of its own, add the source file
// to CMakeLists.txt, and put one row in kRegistrations at the name's place.
// The rows' order is the order of the module's __all__.

#include "palvek/py/circuit_class.hpp"
#include "palvek/py/constants.hpp"
#include "palvek/py/module.hpp"

namespace palvek::py {
namespace {

struct Registration {
    const char* name;
    Result<Ref> (*make)(PyObject* module);
};

constexpr Registration kRegistrations[] = {
    {"Circuit", &make_class_value<palvek::Circuit>},
    // RunResult, run, run_qasm, validate_qasm, normalize, normalize_qasm,
    // conventions and CheckResult join here, in that order.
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

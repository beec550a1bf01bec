/*
 * Adds named values to a module and records each name in the module's __all__ list, creating that
 * list on first use. It also builds module-level C functions bound to the module and its name.
 */
#include "palvek/py/registration.hpp"

namespace palvek::py {
namespace {

// The module's __all__, made and set as an empty list if it has none yet.
Result<Ref> all_list(PyObject* module) {
    Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
    if (all) return all;
    Error error = Error::fetch();
    // Only a missing attribute leads to making a fresh list; any other lookup error is passed back
    // unchanged.
    if (!PyErr_GivenExceptionMatches(error.type(), PyExc_AttributeError)) return std::unexpected(std::move(error));
    all = Ref::steal(PyList_New(0));
    if (!all || PyObject_SetAttrString(module, "__all__", all.get()) < 0) return fetched();
    return all;
}

}  // namespace

Result<void> module_add(PyObject* module, const char* name, PyObject* value) {
    Result<Ref> all = all_list(module);
    if (!all) return std::unexpected(std::move(all.error()));
    Ref name_object = Ref::steal(PyUnicode_FromString(name));
    if (!name_object || PyList_Append(all->get(), name_object.get()) < 0) return fetched();
    // The name is appended to __all__ before the attribute is set, so a failed set leaves the name
    // listed without a value.
    if (PyObject_SetAttr(module, name_object.get(), value) < 0) return fetched();
    return {};
}

Result<Ref> new_function(PyObject* module, PyMethodDef& definition) {
    Ref module_name = Ref::steal(PyModule_GetNameObject(module));
    if (!module_name) return fetched();
    PyObject* function = PyCFunction_NewEx(&definition, module, module_name.get());
    if (!function) return fetched();
    return Ref::steal(function);
}

}  // namespace palvek::py

#pragma once

#include <string>

#include "palvek/py/entry.hpp"

namespace palvek::py {

// Appends the name to the module's __all__ (made on first use) and sets the
// module attribute of that name to the value.
Result<void> module_add(PyObject* module, const char* name, PyObject* value);

// A built-in function object bound to the module, so its __module__ is the
// module's name.
Result<Ref> new_function(PyObject* module, PyMethodDef& definition);

// The registration value of a module function declared by its Signature and body.
template <const Signature& Sig, auto Body>
Result<Ref> make_function(PyObject* module) {
    static const std::string doc = docstring(Sig);
    static PyMethodDef definition{Sig.name.data(), detail::as_cfunction(&function_entry<Sig, Body>),
                                  METH_VARARGS | METH_KEYWORDS, doc.c_str()};
    return new_function(module, definition);
}

// The registration value of a class: its class object, made now on first use.
template <class Value>
Result<Ref> make_class_value(PyObject*) {
    Result<PyTypeObject*> type = ClassOf<Value>::object();
    if (!type) return std::unexpected(std::move(type.error()));
    return Ref::borrow(reinterpret_cast<PyObject*>(*type));
}

}  // namespace palvek::py

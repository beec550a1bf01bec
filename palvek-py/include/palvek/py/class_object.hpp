#pragma once

#include <deque>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "palvek/py/borrow.hpp"
#include "palvek/py/error.hpp"

namespace palvek::py {

// The memory layout of an instance: the interpreter's header, the borrow flag,
// and the value the instance owns.
template <class Value>
struct Instance {
    PyObject header;
    BorrowFlag borrow;
    Value value;

    static Instance& of(PyObject* object) { return *reinterpret_cast<Instance*>(object); }
};

// Each class specialises this with
//   static constexpr const char* name = "Circuit";
//   static Result<PyTypeObject*> object();   // the class object, made on first use
template <class Value>
struct ClassOf;

// Everything a class object is made from. Kept for the life of the process,
// since the interpreter keeps pointers into the method and getter tables.
struct ClassSpecification {
    std::string name;   // the class name, as "Circuit"
    std::string doc;    // signature-header form when the class has a text signature
    int basic_size = 0;
    destructor release = nullptr;
    newfunc construct = nullptr;  // nullptr: "No constructor defined for {}"
    reprfunc repr = nullptr;
    lenfunc length = nullptr;     // the mapping length, __len__
    std::vector<PyMethodDef> methods;
    std::vector<PyGetSetDef> getters;
};

// Makes a heap class "builtins.{name}" with base object, not subclassable, with
// neither instance dictionary nor weak-reference slot. A refusal by the
// interpreter becomes RuntimeError "An error occurred while initializing class {}".
Result<PyTypeObject*> make_class(ClassSpecification specification);

// The class object that `Make` builds, made on its first use and kept for the
// life of the process; a failed attempt keeps nothing and a later one retries.
template <auto Make>
Result<PyTypeObject*> class_once() {
    static PyTypeObject* type = nullptr;
    if (!type) {
        Result<PyTypeObject*> made = Make();
        if (!made) return made;
        type = *made;
    }
    return type;
}

// The release slot: drops the value, then frees the object through its type.
template <class Value>
void release_instance(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    Instance<Value>::of(object).value.~Value();
    auto free_object = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_object(object);
    Py_DecRef(reinterpret_cast<PyObject*>(type));
}

// Allocates an instance of `type` and moves the value into it, its borrow flag
// free. If the interpreter cannot allocate, the value is released and the
// interpreter's error returned.
template <class Value>
Result<Ref> new_instance(PyTypeObject* type, Value&& value) {
    static_assert(std::is_nothrow_move_constructible_v<Value>);
    auto allocate = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    PyObject* object = allocate(type, 0);
    if (!object) return fetched();
    Instance<Value>& instance = Instance<Value>::of(object);
    new (&instance.borrow) BorrowFlag();
    new (&instance.value) Value(std::move(value));
    return Ref::steal(object);
}

// A new instance of the value's class that owns the value.
template <class Value>
Result<Ref> new_object(Value&& value) {
    Result<PyTypeObject*> type = ClassOf<Value>::object();
    if (!type) return std::unexpected(std::move(type.error()));
    return new_instance(*type, std::move(value));
}

// Whether the object is an instance of the value's class; false too when the
// class cannot be made (the error is then left unreported here).
template <class Value>
bool is_instance(PyObject* object) {
    Result<PyTypeObject*> type = ClassOf<Value>::object();
    return type && (Py_TYPE(object) == *type || PyType_IsSubtype(Py_TYPE(object), *type));
}

}  // namespace palvek::py

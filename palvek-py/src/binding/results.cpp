/*
 * Wraps CPython constructors for ints, floats, text, tuples, lists and dicts in Result. `checked`
 * turns a null return into the pending Python error. The detail helpers fill tuples and lists by
 * releasing owned Refs into the container, so the container takes over each item's reference.
 */
#include "palvek/py/results.hpp"

namespace palvek::py {
namespace {

Result<Ref> checked(PyObject* made) {
    if (!made) return fetched();
    return Ref::steal(made);
}

}  // namespace

Result<Ref> new_int(std::uint64_t value) { return checked(PyLong_FromUnsignedLongLong(value)); }
Result<Ref> new_signed_int(std::int64_t value) { return checked(PyLong_FromLongLong(value)); }
Result<Ref> new_float(double value) { return checked(PyFloat_FromDouble(value)); }
Result<Ref> new_text(std::string_view text) {
    return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}
// True, False and None are taken through Ref::borrow rather than created, so these two return a
// plain Ref with no failure case.
Ref new_bool(bool value) { return Ref::borrow(value ? Py_True : Py_False); }
Ref none() { return Ref::borrow(Py_None); }

// Returns a new reference, or null with the error set; on failure it drops whichever float was
// already made.
PyObject* new_float_pair(double a, double b) {
    PyObject* first = PyFloat_FromDouble(a);
    if (!first) return nullptr;
    PyObject* second = PyFloat_FromDouble(b);
    PyObject* pair = second ? PyTuple_New(2) : nullptr;
    if (!pair) {
        Py_DecRef(first);
        if (second) Py_DecRef(second);
        return nullptr;
    }
    PyTuple_SetItem(pair, 0, first);
    PyTuple_SetItem(pair, 1, second);
    // A tuple holding only floats cannot form a cycle, so it is untracked from the cycle collector
    // at once.
    PyObject_GC_UnTrack(pair);
    return pair;
}

namespace detail {

Result<Ref> new_pair(Ref first, Ref second) {
    Result<Ref> tuple = checked(PyTuple_New(2));
    if (!tuple) return tuple;
    PyTuple_SetItem(tuple->get(), 0, first.release());
    PyTuple_SetItem(tuple->get(), 1, second.release());
    return tuple;
}

Result<Ref> new_list(std::size_t length) { return checked(PyList_New(static_cast<Py_ssize_t>(length))); }

void list_store(PyObject* list, std::size_t index, Ref item) {
    PyList_SetItem(list, static_cast<Py_ssize_t>(index), item.release());
}

Result<Ref> new_dict() { return checked(PyDict_New()); }

Result<void> dict_store(PyObject* dict, PyObject* key, PyObject* value) {
    if (PyDict_SetItem(dict, key, value) < 0) return fetched();
    return {};
}

}  // namespace detail
}  // namespace palvek::py

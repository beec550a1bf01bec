/*
 * Turns Python call arguments into C++ values with every failure returned as an Error, not left
 * pending: ints and objects with __index__ become unsigned 64-bit, anything PyFloat_AsDouble
 * accepts becomes a double, and only str becomes UTF-8 text.
 */
#include "palvek/py/arguments.hpp"

namespace palvek::py {
namespace {

Result<std::uint64_t> int_to_u64(PyObject* integer) {
    const unsigned long long value = PyLong_AsUnsignedLongLong(integer);
    // -1 is both ULLONG_MAX and the error sentinel, so only a pending error marks failure;
    // negatives and values above 2^64-1 fail here.
    if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return fetched();
    return static_cast<std::uint64_t>(value);
}

}  // namespace

Result<std::uint64_t> to_u64(PyObject* object) {
    if (PyLong_Check(object)) return int_to_u64(object);
    // Anything else goes through __index__ first, so a float fails here with the interpreter's
    // TypeError.
    Ref index = Ref::steal(PyNumber_Index(object));
    if (!index) return fetched();
    return int_to_u64(index.get());
}

Result<double> to_double(PyObject* object) {
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) return fetched();
    return value;
}

Result<std::string> to_text(PyObject* object) {
    if (!PyUnicode_Check(object)) return std::unexpected(not_convertible(object, "PyString"));
    Ref utf8 = Ref::steal(PyUnicode_AsUTF8String(object));
    if (!utf8) return fetched();
    return std::string(PyBytes_AsString(utf8.get()), static_cast<std::size_t>(PyBytes_Size(utf8.get())));
}

Error not_convertible(PyObject* object, std::string_view target) {
    return type_error(
        std::string("'").append(type_qualname(object)).append("' object cannot be converted to '").append(target).append("'"));
}

}  // namespace palvek::py

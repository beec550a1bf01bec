#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvek/py/error.hpp"

namespace palvek::py {

// Argument conversions. Each gives the converted value or the conversion's own
// error; the entry machinery passes a failure through `argument_error`.

// An int (or int subclass) directly, anything else through its __index__;
// the interpreter's OverflowError outside 0..2^64-1.
Result<std::uint64_t> to_u64(PyObject* object);
// Whatever the interpreter's float conversion accepts.
Result<double> to_double(PyObject* object);
// A str (or str subclass) as its UTF-8 encoding.
Result<std::string> to_text(PyObject* object);

// TypeError "'{type}' object cannot be converted to '{target}'".
Error not_convertible(PyObject* object, std::string_view target);

// A double parameter for which None means the same as leaving it out.
struct FloatOrNone {
    std::optional<double> value;
};

}  // namespace palvek::py

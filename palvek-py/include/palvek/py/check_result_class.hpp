#pragma once

#include "palvek/py/check_result.hpp"
#include "palvek/py/class_object.hpp"

namespace palvek::py {

// The Python class CheckResult: read-only, made only by conventions().
template <>
struct ClassOf<CheckResult> {
    static constexpr const char* name = "CheckResult";
    static Result<PyTypeObject*> object();
};

// Registration value of the class CheckResult.
Result<Ref> make_check_result_class(PyObject* module);

}  // namespace palvek::py

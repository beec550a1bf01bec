#pragma once

#include "palvek/py/error.hpp"

namespace palvek::py {

// Registration values of the module function conventions and the class CheckResult.
Result<Ref> make_conventions(PyObject* module);
Result<Ref> make_check_result_class(PyObject* module);

}  // namespace palvek::py

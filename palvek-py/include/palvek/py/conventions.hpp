#pragma once

#include "palvek/py/error.hpp"

namespace palvek::py {

// Registration value of the module function conventions.
Result<Ref> make_conventions(PyObject* module);

}  // namespace palvek::py

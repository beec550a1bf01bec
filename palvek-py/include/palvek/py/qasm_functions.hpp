#pragma once

#include "palvek/py/error.hpp"

namespace palvek::py {

// Registration values of the module functions run_qasm and validate_qasm.
Result<Ref> make_run_qasm(PyObject* module);
Result<Ref> make_validate_qasm(PyObject* module);

}  // namespace palvek::py

#pragma once

#include <string_view>

#include "palvek/normalizer.hpp"
#include "palvek/py/error.hpp"

namespace palvek::py {

// A convention by one of its Python names, compared exactly: "standard",
// "ibm" or "qiskit" for Standard, "reversed" or "quantrs2" for Reversed.
Result<Convention> parse_convention(std::string_view name);

// Registration values of the module functions normalize and normalize_qasm.
Result<Ref> make_normalize(PyObject* module);
Result<Ref> make_normalize_qasm(PyObject* module);

}  // namespace palvek::py

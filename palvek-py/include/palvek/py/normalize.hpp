#pragma once

#include <string_view>

#include "palvek/normalizer.hpp"
#include "palvek/py/error.hpp"

namespace palvek::py {

// A convention by one of its Python names, compared exactly: "standard",
// "ibm" or "qiskit" for Standard, "reversed" or "quantrs2" for Reversed.
Result<Convention> parse_convention(std::string_view name);

// Registration value of the module function normalize.
Result<Ref> make_normalize(PyObject* module);

}  // namespace palvek::py

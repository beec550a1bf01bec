/*
 * Makes the module's three constants, each ignoring its module argument and turning a C++ constant
 * into a new Python int or str.
 */
#include "palvek/py/constants.hpp"

#include "palvek/py/results.hpp"

namespace palvek::py {

Result<Ref> make_default_seed(PyObject*) { return new_int(kDefaultSeed); }
Result<Ref> make_convention_standard(PyObject*) { return new_text(kConventionStandard); }
Result<Ref> make_convention_reversed(PyObject*) { return new_text(kConventionReversed); }

}  // namespace palvek::py

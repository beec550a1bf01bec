#pragma once

#include <cstdint>
#include <string_view>

#include "palvek/py/error.hpp"

namespace palvek::py {

// Fixed inside the system: rebinding the module constants from Python changes
// none of the defaults that use these values.
inline constexpr std::uint64_t kDefaultSeed = 0xDEADBEEFCAFEBABEull;
inline constexpr std::string_view kConventionStandard = "standard";
inline constexpr std::string_view kConventionReversed = "reversed";

// Registration values of the module constants DEFAULT_SEED,
// CONVENTION_STANDARD and CONVENTION_REVERSED.
Result<Ref> make_default_seed(PyObject* module);
Result<Ref> make_convention_standard(PyObject* module);
Result<Ref> make_convention_reversed(PyObject* module);

}  // namespace palvek::py

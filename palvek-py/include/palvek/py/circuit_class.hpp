#pragma once

#include "palvek/circuit.hpp"
#include "palvek/py/class_object.hpp"

namespace palvek::py {

// The Python class Circuit, a gate-by-gate builder owning one palvek::Circuit.
// A body parameter `const palvek::Circuit&` accepts an instance of it, borrowed
// shared for the call.
template <>
struct ClassOf<palvek::Circuit> {
    static constexpr const char* name = "Circuit";
    static Result<PyTypeObject*> object();
};

// A new Circuit instance that owns the value, its borrow flag free.
Result<Ref> new_circuit_object(palvek::Circuit&& circuit);

}  // namespace palvek::py

#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

#include "palvek/py/error.hpp"

namespace palvek::py {

// A broken precondition inside the system. It never takes the interpreter
// down: the call wrapper reports it on standard error and raises
// pyo3_runtime.PanicException, which `except Exception` does not catch.
class InternalFault : public std::logic_error {
public:
    InternalFault(const std::string& message, std::source_location where)
        : std::logic_error(message), where_(where) {}
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] void fault(const std::string& message, std::source_location where = std::source_location::current());

// Sets the Python error for the exception being handled: MemoryError for a
// failed allocation, PanicException for anything else. Call only from a catch.
void raise_current_exception() noexcept;

// The class object of PanicException, made on first use; null with the
// interpreter's error set if it cannot be made.
PyObject* panic_exception_class();

// Runs one entry point: a result leaves as a new reference, an error is set as
// the interpreter's current exception and null is returned.
template <class Body>
PyObject* guarded(Body&& body) noexcept {
    try {
        Result<Ref> result = body();
        if (result) return result->release();
        std::move(result.error()).raise();
    } catch (...) {
        raise_current_exception();
    }
    return nullptr;
}

}  // namespace palvek::py

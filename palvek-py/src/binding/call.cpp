/*
 * Turns a C++ exception escaping a call into a pending Python exception. raise_current_exception
 * rethrows the one in flight and maps bad_alloc to MemoryError; for every other kind it writes the
 * message and place to stderr and raises the lazily made panic class with the message. fault
 * throws the InternalFault that carries its caller's source location.
 */
#include "palvek/py/call.hpp"

#include <cstdio>
#include <exception>
#include <new>

namespace palvek::py {
namespace {

void report(const std::string& message, const std::string& where) {
    std::fprintf(stderr, "palvantoreth: internal fault at %s:\n%s\n", where.c_str(), message.c_str());
    std::fflush(stderr);
}

std::string location_text(const std::source_location& where) {
    return std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" + std::to_string(where.column());
}

void raise_panic(const std::string& message, const std::string& where) {
    report(message, where);
    PyObject* panic = panic_exception_class();
    // If the class could not be made, the stderr report is all this adds.
    if (!panic) return;
    Ref text = Ref::steal(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    if (text) PyErr_SetObject(panic, text.get());
}

}  // namespace

void fault(const std::string& message, std::source_location where) { throw InternalFault(message, where); }

PyObject* panic_exception_class() {
    // Made on first use and kept for the process; a failed attempt leaves it null, so the next
    // call tries again.
    static PyObject* panic = nullptr;
    if (!panic) {
        panic = PyErr_NewExceptionWithDoc(
            "pyo3_runtime.PanicException",
            "The exception raised when an internal fault of the extension stops a call.\n\n"
            "It derives from BaseException so that `except Exception` does not swallow it.",
            PyExc_BaseException, nullptr);
    }
    return panic;
}

void raise_current_exception() noexcept {
    try {
        // Must run inside a catch handler: with no exception in flight, a bare throw ends the
        // process through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const InternalFault& internal) {
        // The fault's recorded file, line and column become the reported place.
        raise_panic(internal.what(), location_text(internal.where()));
    } catch (const std::exception& other) {
        raise_panic(other.what(), "an unknown location");
    } catch (...) {
        raise_panic("unknown internal fault", "an unknown location");
    }
}

}  // namespace palvek::py

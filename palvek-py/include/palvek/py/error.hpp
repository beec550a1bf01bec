#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "palvek/py/ref.hpp"

namespace palvek::py {

// An exception on its way to Python. Either taken from the interpreter's error
// indicator (already an object), or only described by a class and a text, in
// which case the object is made when the error is handed to the interpreter.
class Error {
public:
    // Takes the interpreter's current error, leaving its indicator clear.
    static Error fetch();
    static Error described(PyObject* type, std::string message);
    // An exception object made by the caller.
    static Error of_exception(Ref exception);

    // The exception's class.
    PyObject* type() const { return type_.get(); }
    // The exception's str(), as UTF-8.
    std::string text() const;
    // The exception object, made now if the error is only described.
    Ref object() const;
    // The exception's __cause__, or empty.
    Ref cause() const;

    // Sets this as the interpreter's current error.
    void raise() &&;

private:
    Ref type_;
    Ref value_;       // empty while only described
    Ref traceback_;
    std::string message_;
};

template <class T>
using Result = std::expected<T, Error>;

// The current error of the interpreter as the failure of a Result.
inline std::unexpected<Error> fetched() { return std::unexpected(Error::fetch()); }

// The system's own failures reach Python as ValueError with the failing step's text.
Error value_error(std::string message);
Error type_error(std::string message);
Error runtime_error(std::string message);

// Turns the error of a std::expected coming from the system into the
// ValueError that carries its text.
template <class T, class E>
Result<T> or_value_error(std::expected<T, E>&& result) {
    if (result) {
        if constexpr (std::is_void_v<T>) return {};
        else return std::move(*result);
    }
    if constexpr (requires { result.error().display(); }) return std::unexpected(value_error(result.error().display()));
    else return std::unexpected(value_error(result.error().text()));
}

// The error to raise for a parameter whose conversion failed: an error of
// exactly TypeError is reworded "argument '{name}': {text}" and keeps only its
// own cause; every other error passes unchanged.
Error argument_error(std::string_view parameter, Error conversion_error);

// str(object) as UTF-8, each lone surrogate written as U+FFFD; an empty text
// if the object has no text form.
std::string text_of(PyObject* object);
// The __qualname__ of an object's type, as the conversion messages name it.
std::string type_qualname(PyObject* object);

}  // namespace palvek::py

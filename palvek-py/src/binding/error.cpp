/*
 * Error holds a Python exception outside the interpreter's error indicator. It is either a live
 * exception object with type and traceback, taken by fetch or of_exception, or a type plus message
 * made by described and its helpers, whose exception object is created only when object or raise
 * needs it. raise puts it back as the pending exception. argument_error prefixes a conversion
 * TypeError with the parameter name. text_of and type_qualname give UTF-8 text for messages and
 * never fail, clearing any error they meet.
 */
#include "palvek/py/error.hpp"

namespace palvek::py {

Error Error::fetch() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    // With nothing pending it still yields an error, so a caller that lost its exception reports
    // SystemError rather than nothing.
    if (!type) return described(PyExc_SystemError, "error return without exception set");
    // Normalizing turns a lazily set type and argument into an instance, so value_ is an exception
    // object that text and cause can read.
    PyErr_NormalizeException(&type, &value, &traceback);
    Error error;
    error.type_ = Ref::steal(type);
    error.value_ = Ref::steal(value);
    error.traceback_ = Ref::steal(traceback);
    return error;
}

Error Error::described(PyObject* type, std::string message) {
    Error error;
    error.type_ = Ref::borrow(type);
    error.message_ = std::move(message);
    return error;
}

Error Error::of_exception(Ref exception) {
    Error error;
    error.type_ = Ref::borrow(reinterpret_cast<PyObject*>(Py_TYPE(exception.get())));
    error.value_ = std::move(exception);
    return error;
}

std::string Error::text() const {
    return value_ ? text_of(value_.get()) : message_;
}

Ref Error::object() const {
    if (value_) return value_;
    // Made afresh from the message on each call; if that fails, the error is cleared and an empty
    // Ref returned.
    Ref made = Ref::steal(PyObject_CallFunction(type_.get(), "s#", message_.data(), Py_ssize_t(message_.size())));
    if (!made) PyErr_Clear();
    return made;
}

Ref Error::cause() const {
    // PyException_GetCause gives a new reference, hence steal; a message-only error has no cause.
    return value_ ? Ref::steal(PyException_GetCause(value_.get())) : Ref();
}

// Callable only on an rvalue, since PyErr_Restore steals the three references moved out of this
// object.
void Error::raise() && {
    if (value_) {
        PyErr_Restore(type_.release(), value_.release(), traceback_.release());
        return;
    }
    Ref message = Ref::steal(PyUnicode_FromStringAndSize(message_.data(), static_cast<Py_ssize_t>(message_.size())));
    // If the message cannot be made, the interpreter's error from that attempt stays pending
    // instead.
    if (message) PyErr_SetObject(type_.get(), message.get());
}

Error value_error(std::string message) { return Error::described(PyExc_ValueError, std::move(message)); }
Error type_error(std::string message) { return Error::described(PyExc_TypeError, std::move(message)); }
Error runtime_error(std::string message) { return Error::described(PyExc_RuntimeError, std::move(message)); }

Error argument_error(std::string_view parameter, Error conversion_error) {
    // Only a TypeError is renamed; a ValueError or OverflowError passes through unchanged. For
    // example, shots="x" gives "argument 'shots': 'str' object cannot be interpreted as an
    // integer".
    if (conversion_error.type() != PyExc_TypeError) return conversion_error;
    const std::string text = "argument '" + std::string(parameter) + "': " + conversion_error.text();
    Ref message = Ref::steal(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    if (!message) return Error::fetch();
    Ref renamed = Ref::steal(PyObject_CallFunctionObjArgs(PyExc_TypeError, message.get(), nullptr));
    if (!renamed) return Error::fetch();
    // Set even when there is no cause: setting __cause__, to None included,
    // marks the context as suppressed, as assigning it from Python does.
    PyException_SetCause(renamed.get(), conversion_error.cause().release());
    return Error::of_exception(std::move(renamed));
}

namespace {

std::string bytes_text(PyObject* bytes) {
    return std::string(PyBytes_AsString(bytes), static_cast<std::size_t>(PyBytes_Size(bytes)));
}

// A str that holds lone surrogates has no UTF-8 form. For a message it is
// written with each surrogate as U+FFFD, so the rest of the text survives:
// "surrogatepass" writes a surrogate as the three bytes ED A0..BF xx, which
// no other code point begins with, and those are replaced.
std::string text_with_surrogates_replaced(PyObject* text) {
    Ref encoded = Ref::steal(PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass"));
    if (!encoded) {
        PyErr_Clear();
        return {};
    }
    const std::string bytes = bytes_text(encoded.get());
    std::string replaced;
    replaced.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // U+D800 arrives as ED A0 80 and becomes EF BF BD, skipping both trailing bytes; ED with a
        // second byte of 80..9F is an ordinary code point and is kept. A triple cut short at the
        // end is copied byte by byte.
        if (lead == 0xED && next >= 0xA0 && i + 2 < bytes.size()) {
            replaced += "\xEF\xBF\xBD";
            i += 2;
        } else {
            replaced += bytes[i];
        }
    }
    return replaced;
}

}  // namespace

std::string text_of(PyObject* object) {
    Ref text = Ref::steal(PyObject_Str(object));
    // A failing str() gives empty text.
    if (!text) {
        PyErr_Clear();
        return {};
    }
    Ref utf8 = Ref::steal(PyUnicode_AsUTF8String(text.get()));
    if (!utf8) {
        PyErr_Clear();
        // A str that cannot be written as UTF-8 falls back to the form with surrogates replaced.
        return text_with_surrogates_replaced(text.get());
    }
    return bytes_text(utf8.get());
}

std::string type_qualname(PyObject* object) {
    Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__"));
    // A type without a readable __qualname__ is named "<unknown>".
    if (!name) {
        PyErr_Clear();
        return "<unknown>";
    }
    return text_of(name.get());
}

}  // namespace palvek::py

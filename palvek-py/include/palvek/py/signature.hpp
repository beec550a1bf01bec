#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "palvek/py/error.hpp"

namespace palvek::py {

// The parameter list of one function, method or constructor. Every parameter
// may be given by position or by keyword; the required ones lead.
struct Signature {
    std::string_view name;        // "run", "top_states", "__new__"
    std::string_view class_name;  // empty for a module function
    std::span<const std::string_view> params;
    std::size_t required = 0;
    // The published parameter list, as "(circuit, shots=0, seed=...)"; left
    // empty, it is the parameter names (after "$self" for a method).
    std::string_view text_signature = {};
    // The docstring's text after its signature header.
    std::string_view doc = {};

    bool is_method() const { return !class_name.empty(); }
};

// "Class.name()" for a method or constructor, "name()" for a module function.
std::string full_name(const Signature& signature);

// The docstring in the interpreter's signature-header form:
// "name(params)\n--\n\n" followed by the text.
std::string docstring(const Signature& signature);

// A class docstring: "Name(params)\n--\n\n" and the text when the class has a
// text signature, the text alone otherwise.
std::string class_docstring(std::string_view name, std::string_view text_signature, std::string_view text);

// Puts each argument of a call into the slot of its parameter (nullptr where
// none was given), or gives the TypeError of the first binding failure.
// `slots` has one entry per parameter.
Result<void> bind_arguments(const Signature& signature, PyObject* args, PyObject* kwargs,
                            std::span<PyObject*> slots);

}  // namespace palvek::py

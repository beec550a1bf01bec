/*
 * Binds Python call arguments to a Signature's parameter slots, and renders that signature into
 * TypeError texts and docstrings. bind_arguments fills slots from the positional tuple, then lets
 * bind_keywords place keyword values by name, then reports required parameters still empty. The
 * slots hold pointers owned by args and kwargs, so they are valid only while those live. full_name
 * gives 'Class.name()' or 'name()' for messages, and docstring gives the text-signature form of
 * __doc__.
 */
#include "palvek/py/signature.hpp"

#include <vector>

namespace palvek::py {
namespace {

std::string quoted(std::string_view name) { return std::string("'").append(name).append("'"); }

// 'a'; 'a' and 'b'; 'a', 'b', and 'c'
std::string quoted_list(const std::vector<std::string_view>& names) {
    // Two names take a bare ' and '; three or more put ', and ' before the last, so a, b, c gives
    // 'a', 'b', and 'c'. A single name is just quoted.
    if (names.size() == 2) return quoted(names[0]) + " and " + quoted(names[1]);
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += names.size() > 2 && i + 1 == names.size() ? ", and " : ", ";
        joined += quoted(names[i]);
    }
    return joined;
}

Error too_many_positional(const Signature& signature, std::size_t given) {
    const std::string verb = given == 1 ? "was" : "were";
    // With optional parameters the count is a range, so required 2 of 4 params reads 'takes from 2
    // to 4 positional arguments'.
    const std::string count = signature.required < signature.params.size()
                                  ? "from " + std::to_string(signature.required) + " to " +
                                        std::to_string(signature.params.size())
                                  : std::to_string(signature.params.size());
    return type_error(full_name(signature) + " takes " + count + " positional arguments but " +
                      std::to_string(given) + " " + verb + " given");
}

Error missing_required(const Signature& signature, const std::vector<std::string_view>& missing) {
    return type_error(full_name(signature) + " missing " + std::to_string(missing.size()) + " required positional " +
                      (missing.size() == 1 ? "argument" : "arguments") + ": " + quoted_list(missing));
}

Result<void> bind_keywords(const Signature& signature, PyObject* kwargs, std::size_t positional,
                           std::span<PyObject*> slots) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
        std::size_t index = 0;
        // This is a linear search by ASCII comparison. A key that is not a str never matches and
        // is reported as an unexpected keyword.
        while (index < signature.params.size() &&
               !(PyUnicode_Check(key) &&
                 PyUnicode_CompareWithASCIIString(key, std::string(signature.params[index]).c_str()) == 0)) {
            ++index;
        }
        if (index == signature.params.size()) {
            return std::unexpected(
                type_error(full_name(signature) + " got an unexpected keyword argument " + quoted(text_of(key))));
        }
        // A keyword naming a slot already filled positionally is a duplicate. Slots past the
        // positional ones may be set by keyword, and dict keys are unique, so no slot is set twice
        // here.
        if (index < positional) {
            return std::unexpected(type_error(full_name(signature) + " got multiple values for argument " +
                                              quoted(signature.params[index])));
        }
        slots[index] = value;
    }
    return {};
}

}  // namespace

std::string full_name(const Signature& signature) {
    std::string name;
    if (signature.is_method()) name = std::string(signature.class_name) + ".";
    return name + std::string(signature.name) + "()";
}

std::string docstring(const Signature& signature) {
    std::string text = std::string(signature.name);
    if (!signature.text_signature.empty()) {
        text += signature.text_signature;
    } else {
        text += signature.is_method() ? "($self" : "(";
        for (std::size_t i = 0; i < signature.params.size(); ++i) {
            // Methods start with '$self', so every parameter gets ', ' before it; functions
            // separate only from the second on, giving '($self, qubit)' versus '(a, b)'.
            if (i > 0 || signature.is_method()) text += ", ";
            text += signature.params[i];
        }
        text += ")";
    }
    return text + "\n--\n\n" + std::string(signature.doc);
}

std::string class_docstring(std::string_view name, std::string_view text_signature, std::string_view text) {
    if (text_signature.empty()) return std::string(text);
    return std::string(name) + std::string(text_signature) + "\n--\n\n" + std::string(text);
}

Result<void> bind_arguments(const Signature& signature, PyObject* args, PyObject* kwargs,
                            std::span<PyObject*> slots) {
    const std::size_t given = static_cast<std::size_t>(PyTuple_Size(args));
    if (given > signature.params.size()) return std::unexpected(too_many_positional(signature, given));
    // Slots past the given count start null, so keyword binding and the missing check can tell
    // filled from empty.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = i < given ? PyTuple_GetItem(args, Py_ssize_t(i)) : nullptr;
    if (kwargs && PyDict_Size(kwargs) > 0) {
        if (auto bound = bind_keywords(signature, kwargs, given, slots); !bound) return bound;
    }
    std::vector<std::string_view> missing;
    // Only required slots after the positional ones can be empty. All missing names are gathered
    // and reported in one error.
    for (std::size_t i = given; i < signature.required; ++i) {
        if (!slots[i]) missing.push_back(signature.params[i]);
    }
    if (!missing.empty()) return std::unexpected(missing_required(signature, missing));
    return {};
}

}  // namespace palvek::py

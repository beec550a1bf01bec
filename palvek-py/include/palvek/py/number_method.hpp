#pragma once

// The road of a method whose parameters are all plain numbers (unsigned
// 64-bit integers and doubles) and which returns nothing: the gate methods,
// called millions of times to build a circuit.
//
// The common call gives every argument by position, each an exact int or
// float. Converting those runs no Python code and fails only by overflow, so
// converting them before the borrow is taken shows no difference; such a call
// goes straight to the body. Every other call (keywords, another count, any
// other type, bools and int subclasses included, an out-of-range value, an
// instance already borrowed) takes the general road of entry.hpp, which then
// binds, borrows, converts and reports exactly as for any method.
//
// Where the interpreter's stable ABI has the vector calling convention for
// methods (CPython 3.10 and later), the method takes its arguments as an array
// and the interpreter makes no argument tuple; the general road then packs a
// tuple and a keyword dict from the array. Older interpreters get the tuple
// convention, with the same short cut.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "palvek/py/entry.hpp"

namespace palvek::py {

// Whether the running interpreter's stable ABI includes the vector calling
// convention for methods; read once, from sys.hexversion.
bool has_stable_fast_call();

namespace detail {

// The flag of that convention. The limited-API headers publish it from 3.10
// on; its value has been the same since the convention appeared in 3.7.
inline constexpr int kMethodFastCall = 0x0080;

// The argument as an exact int or float, converted; false, with no error left
// set, for any other object and for a value out of range. Inline: they run
// once per argument of every gate call.
inline bool exact_number(PyObject* object, std::uint64_t& value) noexcept {
    if (Py_TYPE(object) != &PyLong_Type) return false;
    const unsigned long long converted = PyLong_AsUnsignedLongLong(object);
    if (converted == ULLONG_MAX && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    value = converted;
    return true;
}

inline bool exact_number(PyObject* object, double& value) noexcept {
    if (Py_TYPE(object) == &PyFloat_Type) {
        value = PyFloat_AsDouble(object);
        return true;
    }
    if (Py_TYPE(object) != &PyLong_Type) return false;
    const double converted = PyLong_AsDouble(object);
    if (converted == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    value = converted;
    return true;
}

template <class List>
struct AllPlainNumbers;
template <class... Params>
struct AllPlainNumbers<TypeList<Params...>>
    : std::bool_constant<((std::is_same_v<Params, std::uint64_t> || std::is_same_v<Params, double>) && ...)> {};

template <class F>
struct ReturnsVoid;
template <class R, class... A>
struct ReturnsVoid<R (*)(A...)> : std::is_void<R> {};

// Calls the body when every argument is an exact number and the instance is
// free, and sets `result` to the new reference None, or to null with the
// body's error set; false, with `result` untouched, when the call must take
// the general road. (A std::optional result would come back through a byte
// stored and a word loaded, which stalls the processor on every call.)
template <auto Body, class... Params>
bool call_with_exact_numbers(PyObject* self, PyObject* const* args, TypeList<Params...>, PyObject*& result) {
    using Method = MethodBodyOf<decltype(Body)>;
    std::tuple<Params...> values;
    const bool exact = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (exact_number(args[I], std::get<I>(values)) && ...);
    }(std::index_sequence_for<Params...>{});
    if (!exact) return false;
    auto& instance = Instance<typename Method::Value>::of(self);
    if (!instance.borrow.try_take()) return false;
    try {
        std::apply([&](Params... converted) { Body(instance.value, converted...); }, values);
    } catch (...) {
        instance.borrow.release_exclusive();
        raise_current_exception();
        result = nullptr;
        return true;
    }
    instance.borrow.release_exclusive();
    Py_IncRef(Py_None);
    result = Py_None;
    return true;
}

template <auto Body>
using NumberParams = typename MethodBodyOf<decltype(Body)>::Params;

template <auto Body>
constexpr std::size_t kNumberCount = []<class... P>(TypeList<P...>) { return sizeof...(P); }(NumberParams<Body>{});

// The general road from the array convention: the positional arguments as a
// tuple and the keywords as a dict in call order, as the tuple convention
// would have received them.
Result<std::pair<Ref, Ref>> pack_arguments(PyObject* const* args, Py_ssize_t count, PyObject* keyword_names);

}  // namespace detail

template <const Signature& Sig, auto Body>
PyObject* number_method_fast_call(PyObject* self, PyObject* const* args, Py_ssize_t count,
                                  PyObject* keyword_names) noexcept {
    const bool keywords = keyword_names && PyTuple_Size(keyword_names) > 0;
    if (!keywords && count == static_cast<Py_ssize_t>(detail::kNumberCount<Body>)) {
        PyObject* result;
        if (detail::call_with_exact_numbers<Body>(self, args, detail::NumberParams<Body>{}, result)) return result;
    }
    Result<std::pair<Ref, Ref>> packed = detail::pack_arguments(args, count, keyword_names);
    if (!packed) {
        std::move(packed.error()).raise();
        return nullptr;
    }
    return method_entry<Sig, Body>(self, packed->first.get(), packed->second.get());
}

template <const Signature& Sig, auto Body>
PyObject* number_method_tuple_call(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    constexpr std::size_t count = detail::kNumberCount<Body>;
    if ((!kwargs || PyDict_Size(kwargs) == 0) && PyTuple_Size(args) == static_cast<Py_ssize_t>(count)) {
        std::array<PyObject*, count> items;
        for (std::size_t i = 0; i < count; ++i) items[i] = PyTuple_GetItem(args, static_cast<Py_ssize_t>(i));
        PyObject* result;
        if (detail::call_with_exact_numbers<Body>(self, items.data(), detail::NumberParams<Body>{}, result)) {
            return result;
        }
    }
    return method_entry<Sig, Body>(self, args, kwargs);
}

// The table row of such a method, in the convention the interpreter offers.
template <const Signature& Sig, auto Body>
PyMethodDef number_method_def() {
    static_assert(detail::MethodBodyOf<decltype(Body)>::exclusive && detail::ReturnsVoid<decltype(Body)>::value &&
                      detail::AllPlainNumbers<detail::NumberParams<Body>>::value,
                  "a number method changes its instance, takes only numbers and returns nothing");
    static const std::string doc = docstring(Sig);
    if (has_stable_fast_call()) {
        return {Sig.name.data(), detail::as_cfunction(&number_method_fast_call<Sig, Body>),
                detail::kMethodFastCall | METH_KEYWORDS, doc.c_str()};
    }
    return {Sig.name.data(), detail::as_cfunction(&number_method_tuple_call<Sig, Body>), METH_VARARGS | METH_KEYWORDS,
            doc.c_str()};
}

}  // namespace palvek::py

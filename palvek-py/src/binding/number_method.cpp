/*
 * Packs call arguments for bodies: it caches whether the running interpreter's sys.hexversion
 * reaches a fixed threshold, and it turns a vectorcall-style argument array into a positional
 * tuple plus an optional keyword dict.
 */
#include "palvek/py/number_method.hpp"

namespace palvek::py {

bool has_stable_fast_call() {
    // The lambda runs once, on the first call. A missing sys.hexversion or a failed conversion
    // both give -1, whose pending error is cleared, and -1 is below the threshold, so the answer
    // is then false.
    static const bool has = [] {
        PyObject* version = PySys_GetObject("hexversion");  // borrowed
        const long hex = version ? PyLong_AsLong(version) : -1;
        if (hex == -1) PyErr_Clear();
        return hex >= 0x030A0000;
    }();
    return has;
}

namespace detail {

Result<std::pair<Ref, Ref>> pack_arguments(PyObject* const* args, Py_ssize_t count, PyObject* keyword_names) {
    Ref positional = Ref::steal(PyTuple_New(count));
    if (!positional) return fetched();
    for (Py_ssize_t i = 0; i < count; ++i) {
        // PyTuple_SetItem steals a reference, so each argument is increfed first to keep the
        // caller's reference intact.
        Py_IncRef(args[i]);
        PyTuple_SetItem(positional.get(), i, args[i]);
    }
    const Py_ssize_t keywords = keyword_names ? PyTuple_Size(keyword_names) : 0;
    if (keywords == 0) return std::pair{std::move(positional), Ref()};
    Ref named = Ref::steal(PyDict_New());
    if (!named) return fetched();
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        // Keyword values sit after the count positional ones, so keyword name k pairs with
        // args[count + k].
        if (PyDict_SetItem(named.get(), PyTuple_GetItem(keyword_names, k), args[count + k]) < 0) return fetched();
    }
    return std::pair{std::move(positional), std::move(named)};
}

}  // namespace detail
}  // namespace palvek::py

#include "palvek/py/shared_floats.hpp"

namespace palvek::py {

// Untracked at once, as the cycle collector would untrack it at its first
// look: a tuple of floats is in no cycle.
PyObject* SharedPairs::make_new(double re, double im) {
    PyObject* first = parts_.make(re);
    if (!first) return nullptr;
    PyObject* second = parts_.make(im);
    PyObject* pair = second ? PyTuple_New(2) : nullptr;
    if (!pair) {
        Py_DecRef(first);
        if (second) Py_DecRef(second);
        return nullptr;
    }
    PyTuple_SetItem(pair, 0, first);
    PyTuple_SetItem(pair, 1, second);
    PyObject_GC_UnTrack(pair);
    return pair;
}

}  // namespace palvek::py

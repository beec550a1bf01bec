#pragma once

#include <utility>

#include "palvek/py/python.hpp"

namespace palvek::py {

// An owned (strong) reference to a Python object; empty when null.
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : object_(other.object_) { if (object_) Py_IncRef(object_); }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() { if (object_) Py_DecRef(object_); }

    // Takes over a reference the caller owns (a "new reference" of the C API).
    static Ref steal(PyObject* object) { return Ref(object); }
    // Adds a reference to an object the caller only borrows.
    static Ref borrow(PyObject* object) {
        if (object) Py_IncRef(object);
        return Ref(object);
    }

    PyObject* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller, leaving this empty.
    PyObject* release() { return std::exchange(object_, nullptr); }

private:
    explicit Ref(PyObject* object) : object_(object) {}
    PyObject* object_ = nullptr;
};

}  // namespace palvek::py

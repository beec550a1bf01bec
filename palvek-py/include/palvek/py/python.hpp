#pragma once

// The one way every file of the extension reaches the interpreter: the stable
// ABI only, as of CPython 3.8, so that one build loads on every later version.
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03080000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

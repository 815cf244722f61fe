// The controller classes of the module, in the order the module adds them.
#pragma once

#include <Python.h>

namespace tarvik::servo {

// Each returns a new reference to the class object (created on first use), or
// null with a Python exception set.
struct ClassEntry {
    const char* name;
    PyObject* (*type)();
};

PyObject* ax_type();
PyObject* xl320_type();
PyObject* sts3215_type();
PyObject* quorvel2d_foc_type();

inline constexpr ClassEntry kClasses[] = {
    {"AxPyController", ax_type},
    {"Xl320PyController", xl320_type},
    {"Sts3215PyController", sts3215_type},
    {"Quorvel2dFocPyController", quorvel2d_foc_type},
};

}  // namespace tarvik::servo

// The controller classes of the module, in the order the module adds them.
#pragma once

#include <Python.h>

namespace tarvik::servo {

// Each returns a new reference to the class object (created on first use), or
// null with a Python exception set. A model whose source is not part of the
// build leaves its getter undefined (weak) and the module skips it.
#define TARVIK_MODEL(getter) [[gnu::weak]] PyObject* getter()
TARVIK_MODEL(ax_type);
TARVIK_MODEL(mx_type);
TARVIK_MODEL(xl320_type);
TARVIK_MODEL(xl330_type);
TARVIK_MODEL(xl430_type);
TARVIK_MODEL(sm40bl_type);
TARVIK_MODEL(sts3025bl_type);
TARVIK_MODEL(sts3215_type);
TARVIK_MODEL(scs0009_type);
TARVIK_MODEL(quorvel2d_mirzel_type);
TARVIK_MODEL(quorvel2d_foc_type);
TARVIK_MODEL(quorvel3d_mirzel_type);
TARVIK_MODEL(quorvel3d_foc_type);
#undef TARVIK_MODEL

struct ClassEntry {
    const char* name;
    PyObject* (*type)();
};

inline constexpr ClassEntry kClasses[] = {
    {"AxPyController", ax_type},
    {"MxPyController", mx_type},
    {"Xl320PyController", xl320_type},
    {"Xl330PyController", xl330_type},
    {"Xl430PyController", xl430_type},
    {"Sm40BlPyController", sm40bl_type},
    {"Sts3025BlPyController", sts3025bl_type},
    {"Sts3215PyController", sts3215_type},
    {"Scs0009PyController", scs0009_type},
    {"Quorvel2dMirzelPyController", quorvel2d_mirzel_type},
    {"Quorvel2dFocPyController", quorvel2d_foc_type},
    {"Quorvel3dMirzelPyController", quorvel3d_mirzel_type},
    {"Quorvel3dFocPyController", quorvel3d_foc_type},
};

}  // namespace tarvik::servo

// The module entry: multi-phase initialisation, the log bridge and the
// registration of the controller classes.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "servo/models.hpp"
#include "servo/python/classes.hpp"

namespace {

namespace python = tarvik::servo::python;

// The module's diagnostics go to Python's `logging`; the bridge lives for the
// process. Nothing is logged today, so it only holds the module.
PyObject* g_logging = nullptr;

// Imports `logging` at the first call and keeps it for the process, so later calls succeed at
// once. On failure the import's exception is taken and cleared, and the internal-failure exception
// is raised in its place, carrying the import error's text when its str() can be had.
bool connect_logging() {
    if (g_logging != nullptr) return true;
    g_logging = PyImport_ImportModule("logging");
    if (g_logging != nullptr) return true;
    python::Ref cause(PyErr_GetRaisedException());
    python::Ref text(cause ? PyObject_Str(cause.get()) : nullptr);
    PyErr_Clear();
    if (!text) {
        python::raise_internal_failure("Failed to initialize python logging");
    } else {
        PyErr_Format(python::internal_failure_type(),
                     "Failed to initialize python logging: %U", text.get());
    }
    return false;
}

// Creates the k-th model's class and publishes it under its class name, appending that name to the
// module's `__all__`; `__all__` is created as an empty list when absent and must otherwise be a
// list. `type` is a new reference, dropped on every way out; PyModule_AddObjectRef takes its own.
int add_class(PyObject* module, std::size_t k) {
    const char* name = tarvik::servo::kModels[k]->class_name;
    PyObject* type = python::model_class(k);
    if (type == nullptr) return -1;
    PyObject* all = nullptr;
    if (PyObject_GetOptionalAttrString(module, "__all__", &all) < 0) {
        Py_DECREF(type);
        return -1;
    }
    if (all == nullptr) {
        all = PyList_New(0);
        if (all == nullptr || PyObject_SetAttrString(module, "__all__", all) < 0) {
            Py_XDECREF(all);
            Py_DECREF(type);
            return -1;
        }
    }
    if (!PyList_Check(all)) {
        PyErr_Format(PyExc_TypeError, "__all__ must be a list, not '%T'", all);
        Py_DECREF(all);
        Py_DECREF(type);
        return -1;
    }
    PyObject* text = PyUnicode_FromString(name);
    int rc = text != nullptr ? PyList_Append(all, text) : -1;
    Py_XDECREF(text);
    Py_DECREF(all);
    if (rc == 0) rc = PyModule_AddObjectRef(module, name, type);
    Py_DECREF(type);
    return rc;
}

// The internal-failure type is created first because the later steps raise it; the first class
// that cannot be added stops the loop with -1.
int module_exec(PyObject* module) {
    return python::guarded(-1, [&] {
        if (!PyModule_Check(module)) {
            PyErr_SetString(PyExc_TypeError, "module_exec expects a module object");
            return -1;
        }
        if (!python::create_internal_failure_type()) return -1;
        if (!connect_logging()) return -1;
        for (std::size_t k = 0; k < std::size(tarvik::servo::kModels); ++k)
            if (add_class(module, k) < 0) return -1;
        return 0;
    });
}

// Py_MOD_GIL_NOT_USED lets a free-threaded interpreter import the module without re-enabling the
// GIL.
PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {Py_mod_gil, Py_MOD_GIL_NOT_USED},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "tarvik",
    "",
    0,
    nullptr,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// Multi-phase initialisation: Python creates the module from module_def and then runs module_exec
// on it.
PyMODINIT_FUNC PyInit_tarvik() { return PyModuleDef_Init(&module_def); }

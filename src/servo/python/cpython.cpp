/*
 * Keeps the module's internal-failure exception class, which is created once. Raises that class,
 * or SystemError if it does not exist yet. Turns the C++ exception being handled into a Python
 * one, and builds the wrong-type TypeError.
 */
#include "servo/python/cpython.hpp"

#include <exception>
#include <new>

namespace tarvik::servo::python {
namespace {
PyObject* g_internal_failure = nullptr;
}  // namespace

bool create_internal_failure_type() {
    if (g_internal_failure != nullptr) return true;
    // Deriving from BaseException keeps a plain `except Exception:` from catching it.
    g_internal_failure = PyErr_NewExceptionWithDoc(
        "tarvik.InternalFailure",
        "A check inside the module failed; the call was abandoned before anything "
        "inconsistent reached the bus.",
        PyExc_BaseException, nullptr);
    return g_internal_failure != nullptr;
}

PyObject* internal_failure_type() { return g_internal_failure; }

void raise_internal_failure(const std::string& message) { raise_internal_failure(message.c_str()); }

void raise_internal_failure(const char* message) {
    PyErr_SetString(g_internal_failure != nullptr ? g_internal_failure : PyExc_SystemError,
                    message);
}

void raise_cpp_exception() {
    try {
        // Rethrows the exception being handled, so this works only inside a catch block; with none
        // active, std::terminate is called.
        throw;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it must be caught first to become MemoryError
        // rather than the internal failure.
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_Format(g_internal_failure != nullptr ? g_internal_failure : PyExc_SystemError,
                     "An internal error happened: %s", e.what());
    } catch (...) {
        raise_internal_failure("An internal error happened");
    }
}

void raise_not_an_instance(PyObject* o, const char* expected) {
    if (o == Py_None) {
        PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
        return;
    }
    PyObject* name = PyType_GetQualName(Py_TYPE(o));
    // If the type's name cannot be had, the exception from that lookup stays set in place of the
    // TypeError.
    if (name == nullptr) return;
    PyErr_Format(PyExc_TypeError, "'%U' object is not an instance of '%s'", name, expected);
    Py_DECREF(name);
}

}  // namespace tarvik::servo::python

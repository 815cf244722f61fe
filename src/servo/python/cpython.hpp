// CPython helpers of the boundary: owned references, a PyMutex held for a
// scope, the guard that keeps C++ exceptions away from the interpreter, the
// module's internal-failure exception and the TypeError of a wrong type.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>
#include <utility>

namespace tarvik::servo::python {

// One owned reference, released when the scope is left by any path.
class Ref {
public:
    explicit Ref(PyObject* o = nullptr) : o_(o) {}
    ~Ref() { Py_XDECREF(o_); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    PyObject* get() const { return o_; }
    PyObject* release() { return std::exchange(o_, nullptr); }
    void reset(PyObject* o) { Py_XDECREF(std::exchange(o_, o)); }
    explicit operator bool() const { return o_ != nullptr; }

private:
    PyObject* o_;
};

// Holds a PyMutex for one scope.
class MutexGuard {
public:
    explicit MutexGuard(PyMutex& m) : m_(m) { PyMutex_Lock(&m_); }
    ~MutexGuard() { PyMutex_Unlock(&m_); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    PyMutex& m_;
};

// Runs `body`, the whole work of a C function that CPython calls, so that no
// C++ exception reaches the interpreter: std::bad_alloc becomes MemoryError,
// any other exception the internal failure. `failed` is what the function
// returns with a Python exception set. Whatever `body` holds must be owned
// by objects that release it on unwinding (Ref, MutexGuard).
void raise_cpp_exception();  // call only inside a catch block
template <class R, class F>
R guarded(R failed, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        raise_cpp_exception();
    }
    return failed;
}

// The internal-failure exception class (derived directly from BaseException).
PyObject* internal_failure_type();
bool create_internal_failure_type();
void raise_internal_failure(const std::string& message);
// The same without building a C++ string, for paths that must not throw.
void raise_internal_failure(const char* message);

// TypeError "'<type>' object is not an instance of '<expected>'".
void raise_not_an_instance(PyObject* o, const char* expected);

}  // namespace tarvik::servo::python

// The calls of a controller's methods. Every method does its bus work through
// `transact`, the one place that takes the instance's lock, runs the
// transaction and turns its error into the Python exception.
#pragma once

#include <type_traits>

#include "servo/python/instance.hpp"

namespace tarvik::servo::python {

// Raises the exception of a failed operation: RuntimeError with the error's
// text, or the internal failure. Returns null, for the caller to return.
// Called once the instance's lock is released: for a SIGINT that ended a
// wait, Python's SIGINT handler runs now, once, and its exception
// (KeyboardInterrupt by default) is the call's; a handler that raises nothing
// leaves the RuntimeError.
PyObject* raise_error(const OperationError& error);

// The wait check of every port (the other half of the SIGINT mapping): a
// SIGINT that Python has caught and not handled yet ends the wait. Reads a
// flag only; runs no Python code.
bool sigint_pending();

// One method's bus transaction: `transaction(handler, port)` runs under the
// instance's lock, which is released before anything of Python is done. It
// returns a Status or a Result: a failure raises the error's exception, a
// success gives `result(value)` (`result()` for a Status), the method's
// Python result.
template <class Handler, class Transaction, class MakeResult>
PyObject* transact(ControllerObject<Handler>& self, Transaction&& transaction,
                   MakeResult&& result) {
    auto outcome = [&] {
        MutexGuard lock(self.lock);
        return transaction(self.controller.handler, self.controller.port);
    }();
    if (!outcome.ok()) return raise_error(outcome.error());
    if constexpr (std::is_same_v<decltype(outcome), Status>) {
        return result();
    } else {
        return result(outcome.value());
    }
}

// One method call, from the Python arguments to the Python result.
template <class Handler>
PyObject* invoke(ControllerObject<Handler>& self, const MethodEntry& method,
                 PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

extern template PyObject* invoke(DynamixelObject&, const MethodEntry&, PyObject* const*,
                                 Py_ssize_t, PyObject*);
extern template PyObject* invoke(FeetechObject&, const MethodEntry&, PyObject* const*,
                                 Py_ssize_t, PyObject*);

}  // namespace tarvik::servo::python

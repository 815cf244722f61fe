// The controller classes: one for each model of the registry
// (servo/models.hpp), in its order.
#pragma once

#include <cstddef>

#include "servo/python/cpython.hpp"

namespace tarvik::servo::python {

// The class of the registry's k-th model, made on first use and kept for the
// process: a new reference, or null with an exception set.
PyObject* model_class(std::size_t k);

}  // namespace tarvik::servo::python

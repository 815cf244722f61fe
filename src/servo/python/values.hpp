// Register values as Python objects: scalars by the module's conversion
// rules, records as dicts (taken back from any object with the members as
// attributes), gain sets as objects of their model's Pid class.
#pragma once

#include <cstdint>

#include "servo/python/cpython.hpp"
#include "servo/table/value_type.hpp"

namespace tarvik::servo::python {

// The Python class `Pid` of one model: every model has its own class, and a
// write takes only its own model's instances. Created on first use.
struct PidClass {
    PyObject* type = nullptr;
    PyMutex creating{};
};

// A new reference to the value of `fields` (type.raw->fields.size() of
// them), or null with an exception set.
PyObject* value_to_py(const ValueType& type, const Num* fields, PidClass& pid);
// The fields of a Python value; false with an exception set.
bool value_from_py(const ValueType& type, PyObject* value, Num* fields, PidClass& pid);

// Whole integers and flags, with the errors a scalar register gives
// (OverflowError out of range, TypeError for another type).
bool to_u8(PyObject* o, std::uint8_t& out);
bool to_u32(PyObject* o, std::int64_t& out);
bool to_bool(PyObject* o, std::int64_t& out);

}  // namespace tarvik::servo::python

/*
 * Converts register values between Python objects and flat arrays of Num by walking a value's
 * Shape tree. A leaf converts one scalar with range and type checks. A Pid node copies fields into
 * or out of an object of the model's own Pid class. A record becomes a dict going out and is read
 * through attribute access coming in. Both directions move one shared cursor in depth-first member
 * order, so the i-th field is the i-th leaf met, and every failure returns null or false with an
 * exception set.
 */
#include "servo/python/values.hpp"

#include <array>
#include <cstring>

namespace tarvik::servo::python {
namespace {

constexpr const char kOutOfRange[] = "out of range integral type conversion attempted";

// ---------------------------------------------------------------------------
// Scalars.

bool long_in(PyObject* o, long lo, long hi, std::int64_t& out) {
    // PyLong_AsLong returns -1 both for a real -1 and on failure, so PyErr_Occurred tells them
    // apart. A real -1 still goes on to fail the range check of the unsigned kinds.
    const long v = PyLong_AsLong(o);
    if (v == -1 && PyErr_Occurred()) return false;
    if (v < lo || v > hi) {
        PyErr_SetString(PyExc_OverflowError, kOutOfRange);
        return false;
    }
    out = v;
    return true;
}

bool is_numpy_bool(PyObject* o) {
    PyTypeObject* t = Py_TYPE(o);
    const char* full = t->tp_name;
    return std::strcmp(full, "numpy.bool_") == 0 || std::strcmp(full, "numpy.bool") == 0;
}

bool scalar_from_py(Scalar s, PyObject* o, Num& out) {
    switch (s) {
        case Scalar::U8: return long_in(o, 0, 0xFF, out.i);
        case Scalar::U16: return long_in(o, 0, 0xFFFF, out.i);
        case Scalar::I16: return long_in(o, -0x8000, 0x7FFF, out.i);
        case Scalar::I32: return long_in(o, -0x80000000L, 0x7FFFFFFF, out.i);
        // U32 goes through to_u32 because 0xFFFFFFFF need not fit in a long.
        case Scalar::U32: return to_u32(o, out.i);
        case Scalar::F32:
        case Scalar::F64: {
            const double v = PyFloat_AsDouble(o);
            if (v == -1.0 && PyErr_Occurred()) return false;
            // F32 rounds through float, so the value kept is one an f32 field can hold; for
            // example, 0.1 is kept as 0.10000000149011612.
            out.f = s == Scalar::F32 ? static_cast<double>(static_cast<float>(v)) : v;
            return true;
        }
        // Only a bool or numpy's bool passes; an int 1 raises TypeError "'int' object is not an
        // instance of 'bool'".
        case Scalar::Bool: return to_bool(o, out.i);
    }
    return false;
}

PyObject* scalar_to_py(Scalar s, Num v) {
    switch (s) {
        case Scalar::F32:
        case Scalar::F64: return PyFloat_FromDouble(v.f);
        case Scalar::Bool: return PyBool_FromLong(v.i != 0);
        default: return PyLong_FromLongLong(v.i);
    }
}

// ---------------------------------------------------------------------------
// Gain sets.

struct PidObject {
    PyObject_HEAD
    std::array<Num, kMaxPidFields> fields;
};

PyType_Slot pid_slots[] = {
    {Py_tp_doc, const_cast<char*>("Wrapper for PID gains.")},
    {0, nullptr},
};

// With instantiation disallowed, Python code cannot build a Pid, so only to_py makes them and a
// write can only pass back gains that were read.
PyType_Spec pid_spec = {
    "tarvik.Pid",
    static_cast<int>(sizeof(PidObject)),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE,
    pid_slots,
};

// The model's Pid class (borrowed), or null with the internal failure raised.
PyTypeObject* pid_type(PidClass& cls) {
    // The lock makes racing threads create the class once. A failed creation leaves `type` null,
    // so the next call tries again.
    MutexGuard guard(cls.creating);
    if (cls.type == nullptr) {
        cls.type = PyType_FromSpec(&pid_spec);
        if (cls.type == nullptr) {
            PyErr_Clear();
            raise_internal_failure("Failed to create the Pid class");
        }
    }
    return reinterpret_cast<PyTypeObject*>(cls.type);
}

// ---------------------------------------------------------------------------
// Values of any shape.

// Replaces the pending exception by TypeError "failed to extract field
// <record>.<member>", the replaced exception becoming its cause.
void field_failed(const char* record, const char* member) {
    // The pending exception is taken first so the new TypeError can be raised, fetched and given
    // it as cause. For example, an out-of-range motor_b gives TypeError "failed to extract field
    // MotorValue.motor_b" caused by the OverflowError.
    PyObject* cause = PyErr_GetRaisedException();
    PyErr_Format(PyExc_TypeError, "failed to extract field %s.%s", record, member);
    PyObject* error = PyErr_GetRaisedException();
    PyException_SetCause(error, cause);  // steals `cause`
    PyErr_SetRaisedException(error);
}

PyObject* to_py(const Shape& shape, const Num*& at, PidClass& pid) {
    switch (shape.kind) {
        case Shape::Kind::Leaf: return scalar_to_py(shape.scalar, *at++);
        case Shape::Kind::Pid: {
            PyTypeObject* type = pid_type(pid);
            if (type == nullptr) return nullptr;
            PyObject* obj = type->tp_alloc(type, 0);
            if (obj == nullptr) return nullptr;
            auto* gains = reinterpret_cast<PidObject*>(obj);
            // Only the first pid_fields slots of the fixed-size array are set: 2 for a gain pair,
            // 3 for a float gain set.
            for (std::size_t i = 0; i < shape.pid_fields; ++i) gains->fields[i] = *at++;
            return obj;
        }
        case Shape::Kind::Record: {
            PyObject* dict = PyDict_New();
            if (dict == nullptr) return nullptr;
            for (const Member& m : shape.members) {
                PyObject* value = to_py(*m.shape, at, pid);
                // PyDict_SetItemString does not take the reference, so `value` is dropped after
                // insertion. On failure, both `value` and the half-built dict are dropped.
                if (value == nullptr || PyDict_SetItemString(dict, m.name, value) < 0) {
                    Py_XDECREF(value);
                    Py_DECREF(dict);
                    return nullptr;
                }
                Py_DECREF(value);
            }
            return dict;
        }
    }
    return nullptr;
}

bool from_py(const Shape& shape, PyObject* value, Num*& at, PidClass& pid) {
    switch (shape.kind) {
        case Shape::Kind::Leaf: return scalar_from_py(shape.scalar, value, *at++);
        case Shape::Kind::Pid: {
            PyTypeObject* type = pid_type(pid);
            if (type == nullptr) return false;
            // Each model has its own Pid class, so a Pid read through another model fails this
            // check with a TypeError.
            if (!PyObject_TypeCheck(value, type)) {
                raise_not_an_instance(value, "Pid");
                return false;
            }
            const auto* gains = reinterpret_cast<const PidObject*>(value);
            for (std::size_t i = 0; i < shape.pid_fields; ++i) *at++ = gains->fields[i];
            return true;
        }
        case Shape::Kind::Record: {
            // Members are taken by attribute access, in field order.
            for (const Member& m : shape.members) {
                PyObject* member = PyObject_GetAttrString(value, m.name);
                // A missing member's AttributeError is returned unwrapped.
                if (member == nullptr) return false;
                const bool ok = from_py(*m.shape, member, at, pid);
                Py_DECREF(member);
                if (!ok) {
                    // Only named records wrap the error, so nested named records build a chain of
                    // causes. Fields written before the failure stay written.
                    if (shape.name != nullptr) field_failed(shape.name, m.name);
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

}  // namespace

PyObject* value_to_py(const ValueType& type, const Num* fields, PidClass& pid) {
    return to_py(*type.shape, fields, pid);
}

bool value_from_py(const ValueType& type, PyObject* value, Num* fields, PidClass& pid) {
    return from_py(*type.shape, value, fields, pid);
}

bool to_u8(PyObject* o, std::uint8_t& out) {
    std::int64_t v;
    if (!long_in(o, 0, 0xFF, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

bool to_u32(PyObject* o, std::int64_t& out) {
    // PyNumber_Index turns any object with __index__ into the int that PyLong_AsUnsignedLongLong
    // requires. A negative value gets CPython's own OverflowError there.
    PyObject* index = PyNumber_Index(o);
    if (index == nullptr) return false;
    const unsigned long long v = PyLong_AsUnsignedLongLong(index);
    Py_DECREF(index);
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
    if (v > 0xFFFFFFFFull) {
        PyErr_SetString(PyExc_OverflowError, kOutOfRange);
        return false;
    }
    out = static_cast<std::int64_t>(v);
    return true;
}

bool to_bool(PyObject* o, std::int64_t& out) {
    if (PyBool_Check(o)) {
        out = o == Py_True;
        return true;
    }
    if (is_numpy_bool(o)) {
        const int truth = PyObject_IsTrue(o);
        if (truth < 0) return false;
        out = truth;
        return true;
    }
    raise_not_an_instance(o, "bool");
    return false;
}

}  // namespace tarvik::servo::python

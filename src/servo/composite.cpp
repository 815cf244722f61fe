/*
 * Converts composite register fields between the flat array of numbers the bus codec uses and
 * their Python form, by walking a Shape tree. Leaves go through the scalar conversions. Pid shapes
 * become opaque objects of a per-model class, created on first use. Records become dicts when
 * reading, and are read back by attribute access when writing. A cursor into the field array is
 * shared by every level of the walk, so fields are used in depth-first member order, the same
 * order `Shape::field_count` counts them.
 */
#include "servo/composite.hpp"

namespace tarvik::servo {
namespace {

// Instance storage of a Pid: only the first `pid_fields` entries of `fields` are set or read by
// the conversions below.
struct PidObject {
    PyObject_HEAD
    std::array<Num, kMaxPidFields> fields;
};

PyType_Slot pid_slots[] = {
    {Py_tp_doc, const_cast<char*>("Wrapper for PID gains.")},
    {0, nullptr},
};

// Python code cannot instantiate this class, so every Pid instance comes from `to_py` building one
// from a read.
PyType_Spec pid_spec = {
    "tarvik.Pid",
    static_cast<int>(sizeof(PidObject)),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE,
    pid_slots,
};

// The model's Pid class (borrowed), or null with the internal failure raised.
PyTypeObject* pid_type(PidClass& cls) {
    // The mutex makes concurrent first uses create a single class, and its reference stays in
    // `cls.type` for the process.
    MutexGuard guard(cls.creating);
    if (cls.type == nullptr) {
        cls.type = PyType_FromSpec(&pid_spec);
        if (cls.type == nullptr) {
            // The creation error is replaced by the internal failure, and `cls.type` stays null,
            // so a later call tries again.
            PyErr_Clear();
            raise_internal_failure("Failed to create the Pid class");
        }
    }
    return reinterpret_cast<PyTypeObject*>(cls.type);
}

// Replaces the pending exception by TypeError "failed to extract field
// <record>.<member>", the replaced exception becoming its cause.
void field_failed(const char* record, const char* member) {
    // Chains the member's own error as the cause of the new TypeError.
    PyObject* cause = PyErr_GetRaisedException();
    PyErr_Format(PyExc_TypeError, "failed to extract field %s.%s", record, member);
    PyObject* error = PyErr_GetRaisedException();
    PyException_SetCause(error, cause);  // steals `cause`
    PyErr_SetRaisedException(error);
}

// `at` is taken by reference so nested calls advance the same cursor; a record {a: leaf, b: Pid of
// 3 fields} uses 4 numbers, a first and then b's three.
PyObject* to_py(const Shape& shape, const Num*& at) {
    switch (shape.kind) {
        case Shape::Kind::Leaf: return scalar_to_object(shape.scalar, *at++);
        case Shape::Kind::Pid: {
            PyTypeObject* type = pid_type(*shape.pid);
            if (type == nullptr) return nullptr;
            PyObject* obj = type->tp_alloc(type, 0);
            if (obj == nullptr) return nullptr;
            auto* pid = reinterpret_cast<PidObject*>(obj);
            for (std::size_t i = 0; i < shape.pid_fields; ++i) pid->fields[i] = *at++;
            return obj;
        }
        case Shape::Kind::Record: {
            PyObject* dict = PyDict_New();
            if (dict == nullptr) return nullptr;
            for (const Member& m : shape.members) {
                PyObject* value = to_py(*m.shape, at);
                // On any failure both the partial dict and the value are released; `Py_XDECREF`
                // covers a null value.
                if (value == nullptr || PyDict_SetItemString(dict, m.name, value) < 0) {
                    Py_XDECREF(value);
                    Py_DECREF(dict);
                    return nullptr;
                }
                // The dict keeps its own reference, so ours is dropped.
                Py_DECREF(value);
            }
            return dict;
        }
    }
    return nullptr;
}

// Mirrors `to_py`, writing fields through the cursor in the same depth-first order.
bool from_py(const Shape& shape, PyObject* value, Num*& at) {
    switch (shape.kind) {
        case Shape::Kind::Leaf: return object_to_scalar(shape.scalar, value, *at++);
        case Shape::Kind::Pid: {
            PyTypeObject* type = pid_type(*shape.pid);
            if (type == nullptr) return false;
            // Only instances of this model's own Pid class pass, so a Pid read from another model
            // is refused.
            if (!PyObject_TypeCheck(value, type)) {
                raise_not_an_instance(value, "Pid");
                return false;
            }
            const auto* pid = reinterpret_cast<const PidObject*>(value);
            for (std::size_t i = 0; i < shape.pid_fields; ++i) *at++ = pid->fields[i];
            return true;
        }
        case Shape::Kind::Record: {
            // Members are taken by attribute access, in field order.
            for (const Member& m : shape.members) {
                PyObject* member = PyObject_GetAttrString(value, m.name);
                // A missing attribute keeps the lookup's own error, with no field wrapping.
                if (member == nullptr) return false;
                const bool ok = from_py(*m.shape, member, at);
                Py_DECREF(member);
                if (!ok) {
                    // A nested named record wraps first, and each enclosing named record wraps
                    // again, so the errors form a chain of causes.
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

// `kind.extra` is the Shape stored by `composite_kind`, whose field count equals the raw type's.
PyObject* composite_to_py(const ValueKind& kind, const Num* fields) {
    return to_py(*static_cast<const Shape*>(kind.extra), fields);
}

bool composite_from_py(const ValueKind& kind, PyObject* value, Num* fields) {
    return from_py(*static_cast<const Shape*>(kind.extra), value, fields);
}

}  // namespace tarvik::servo

// Composite register values: a field list with one codec per field, shown
// to Python as a dict of named members, or as an opaque Pid object.
#pragma once

#include "servo/boundary.hpp"

namespace tarvik::servo {

// The Python class `Pid` of one model (every model has its own class, and a
// write takes only its own model's instances). Created on first use.
struct PidClass {
    PyObject* type = nullptr;
    PyMutex creating{};
};

inline constexpr std::size_t kMaxPidFields = 4;

struct Shape;

struct Member {
    const char* name;
    const Shape* shape;
};

struct Shape {
    enum class Kind : std::uint8_t { Leaf, Record, Pid };
    Kind kind;
    Scalar scalar = Scalar::U8;            // Leaf: the value's scalar type
    std::span<const Member> members = {};  // Record: dict keys, in order
    PidClass* pid = nullptr;               // Pid: the model's class
    std::size_t pid_fields = 0;            // Pid: how many fields it carries
    const char* name = nullptr;            // Record: the type named when a member
                                           // does not convert (null: errors pass as they are)

    constexpr std::size_t field_count() const {
        switch (kind) {
            case Kind::Leaf: return 1;
            case Kind::Pid: return pid_fields;
            case Kind::Record: {
                std::size_t n = 0;
                for (const Member& m : members) n += m.shape->field_count();
                return n;
            }
        }
        return 0;
    }
};

constexpr Shape leaf(Scalar s) { return Shape{Shape::Kind::Leaf, s}; }
constexpr Shape record(std::span<const Member> members) {
    return Shape{Shape::Kind::Record, Scalar::U8, members};
}
// A record whose member that fails to convert raises TypeError
// "failed to extract field <name>.<member>", caused by the member's own error.
// A missing attribute still raises the lookup's own error.
constexpr Shape record(const char* name, std::span<const Member> members) {
    return Shape{Shape::Kind::Record, Scalar::U8, members, nullptr, 0, name};
}
constexpr Shape pid_shape(PidClass& cls, std::size_t fields) {
    return Shape{Shape::Kind::Pid, Scalar::U8, {}, &cls, fields};
}

PyObject* composite_to_py(const ValueKind& kind, const Num* fields);
bool composite_from_py(const ValueKind& kind, PyObject* value, Num* fields);

// A register value kind: `raw` gives the wire fields, `shape` their Python
// form; both must describe the same number of fields (checked at compile time
// for a constexpr kind).
constexpr ValueKind composite_kind(const RawType& raw, const Shape& shape) {
    if (shape.field_count() != raw.fields.size()) throw "shape and raw fields differ";
    return ValueKind{&raw, composite_to_py, composite_from_py, &shape};
}

}  // namespace tarvik::servo

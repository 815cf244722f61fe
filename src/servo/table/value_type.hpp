// What a register holds: its layout on the wire and the form its user sees.
// A value is one scalar, a record of named members, or a gain set that only
// its own model takes back (shown as an opaque `Pid`). Nothing here knows
// Python: the boundary maps each form to its objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "servo/table/value.hpp"

namespace tarvik::servo {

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
    std::span<const Member> members = {};  // Record: its members, in field order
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
    return Shape{Shape::Kind::Record, Scalar::U8, members, 0, name};
}
// A gain set of `fields` fields, held by an object of its model's Pid class.
constexpr Shape pid_shape(std::size_t fields) {
    return Shape{Shape::Kind::Pid, Scalar::U8, {}, fields};
}

namespace detail {
using enum Scalar;
inline constexpr Scalar kScalars[] = {U8, U16, I16, U32, I32, F32, F64, Bool};
constexpr std::span<const Scalar> one(Scalar s) {
    return std::span(kScalars).subspan(static_cast<std::size_t>(s), 1);
}
// Each scalar's layout and form, in the order of the enumeration.
inline constexpr RawType kScalarRaws[] = {
    {"u8", one(U8)},   {"u16", one(U16)}, {"i16", one(I16)}, {"u32", one(U32)},
    {"i32", one(I32)}, {"f32", one(F32)}, {"f64", one(F64)}, {"bool", one(Bool)},
};
inline constexpr Shape kScalarShapes[] = {leaf(U8),  leaf(U16), leaf(I16), leaf(U32),
                                          leaf(I32), leaf(F32), leaf(F64), leaf(Bool)};
static_assert(std::size(kScalars) == std::size(kScalarRaws) &&
              std::size(kScalars) == std::size(kScalarShapes));
}  // namespace detail

namespace table_check {
// Called where a composite's raw layout and user's form differ in their
// number of fields: never defined, so the compiler reports the call.
void composite_raw_and_shape_differ_in_fields();
}  // namespace table_check

// A register's value type: its raw layout and its user's form, both made of
// the same fields.
struct ValueType {
    const RawType* raw;
    const Shape* shape;

    // A scalar's own type: the row of a plain register names just the scalar.
    constexpr ValueType(Scalar s)  // NOLINT: implicit by design
        : raw(&detail::kScalarRaws[static_cast<std::size_t>(s)]),
          shape(&detail::kScalarShapes[static_cast<std::size_t>(s)]) {}

    // A composite: `raw` gives the wire fields, `shape` their user's form.
    consteval ValueType(const RawType& r, const Shape& s) : raw(&r), shape(&s) {
        if (s.field_count() != r.fields.size())
            table_check::composite_raw_and_shape_differ_in_fields();
    }
};

// A scalar's type as an object, for templates that take a value type.
template <Scalar S>
inline constexpr ValueType kScalarType{S};

}  // namespace tarvik::servo

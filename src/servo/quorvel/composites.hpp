// Composite register values of the quorvel boards: values with one element
// per motor or per disk, the full-state record and the gain sets. The layouts
// are shared; each model's gain sets belong to that model alone, so a gain
// value read through one model is refused by every other.
#pragma once

#include <array>
#include <cstddef>

#include "servo/table/value_type.hpp"

namespace tarvik::servo::quorvel {

namespace detail {
constexpr std::size_t length(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

// "<Generic>::<element>", null-terminated.
template <const char* Generic, const ValueType& E>
inline constexpr auto kGenericName = [] {
    constexpr const char* element = E.raw->doc_name;
    constexpr std::size_t g = length(Generic);
    constexpr std::size_t e = length(element);
    std::array<char, g + e + 5> s{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < g; ++i) s[at++] = Generic[i];
    for (char c : {':', ':', '<'}) s[at++] = c;
    for (std::size_t i = 0; i < e; ++i) s[at++] = element[i];
    s[at++] = '>';
    s[at] = '\0';
    return s;
}();
}  // namespace detail

// A value made of one element of type E per name, in name order on the wire;
// to Python a dict keyed by the names, from Python any object with them as
// attributes. A member that does not convert is reported as "<Generic>.<name>".
template <const char* Generic, const auto& Names, const ValueType& E>
struct Uniform {
    static constexpr std::size_t kCount = std::size(Names);
    static constexpr std::size_t kElementFields = E.raw->fields.size();
    static constexpr std::array<Member, kCount> members = [] {
        std::array<Member, kCount> m{};
        for (std::size_t i = 0; i < kCount; ++i) m[i] = Member{Names[i], E.shape};
        return m;
    }();
    static constexpr std::array<Scalar, kCount * kElementFields> fields = [] {
        std::array<Scalar, kCount * kElementFields> f{};
        std::size_t at = 0;
        for (std::size_t i = 0; i < kCount; ++i)
            for (Scalar s : E.raw->fields) f[at++] = s;
        return f;
    }();
    static constexpr Shape shape = record(Generic, members);
    static constexpr RawType raw{detail::kGenericName<Generic, E>.data(), fields};
    static constexpr ValueType type{raw, shape};
};

inline constexpr char kMotorValue[] = "MotorValue";
inline constexpr char kDiskValue[] = "DiskValue";
inline constexpr const char* kMotorPairNames[] = {"motor_a", "motor_b"};
inline constexpr const char* kTopMiddleBottomNames[] = {"top", "middle", "bottom"};

// One value per motor of a two-motor board: motor_a, motor_b.
template <const ValueType& E>
using MotorPair = Uniform<kMotorValue, kMotorPairNames, E>;
// One value per motor of a three-motor board: top, middle, bottom.
template <const ValueType& E>
using MotorTriple = Uniform<kMotorValue, kTopMiddleBottomNames, E>;
// One value per disk of the 3D actuator: top, middle, bottom.
template <const ValueType& E>
using DiskValue = Uniform<kDiskValue, kTopMiddleBottomNames, E>;

// The full state of a mirzel board: {"position": <per-motor f32 value>}.
// Read-only.
template <class Position>
struct PositionSpeedLoad {
    static constexpr Member members[] = {{"position", &Position::shape}};
    static constexpr Shape shape = record("MotorPositionSpeedLoad", members);
    static constexpr RawType raw{"MotorPositionSpeedLoad", Position::fields};
    static constexpr ValueType type{raw, shape};
};

// The gain pair of a mirzel board: two 16-bit words carried unchanged, held
// by an object of the model's Pid class. Used as an element of a per-motor value.
struct GainPair {
    static constexpr Scalar fields[] = {Scalar::U16, Scalar::U16};
    static constexpr Shape shape = pid_shape(2);
    static constexpr RawType raw{"Pid", fields};
    static constexpr ValueType type{raw, shape};
};

// The gain set of a FOC board: proportional, integral and derivative f32
// gains, carried as their bit patterns so that every value (NaN payloads
// included) goes back on the wire exactly as it was read.
struct FloatGainSet {
    static constexpr Scalar fields[] = {Scalar::U32, Scalar::U32, Scalar::U32};
    static constexpr Shape shape = pid_shape(3);
    static constexpr RawType raw{"Pid", fields};
    static constexpr ValueType type{raw, shape};
};

}  // namespace tarvik::servo::quorvel

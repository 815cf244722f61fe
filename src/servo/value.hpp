// Register values between the wire and the Python layer: scalar types, their
// little-endian byte form, and composite values made of scalar fields.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "core/error.hpp"

namespace tarvik::servo {

enum class Scalar : std::uint8_t { U8, U16, I16, U32, I32, F32, F64, Bool };

// One decoded scalar: integers and booleans in `i`, floats in `f`.
union Num {
    std::int64_t i;
    double f;
};

constexpr Num int_num(std::int64_t v) { return Num{.i = v}; }
constexpr Num float_num(double v) {
    Num n{};
    n.f = v;
    return n;
}

constexpr std::size_t wire_width(Scalar s) {
    switch (s) {
        case Scalar::U8:
        case Scalar::Bool: return 1;
        case Scalar::U16:
        case Scalar::I16: return 2;
        case Scalar::U32:
        case Scalar::I32:
        case Scalar::F32: return 4;
        case Scalar::F64: return 8;
    }
    return 0;
}

// The raw form of a register value: one scalar, or the fields of a composite
// laid out back to back in field order.
struct RawType {
    const char* doc_name;          // the type as method docstrings name it
    std::span<const Scalar> fields;
    std::size_t width;             // bytes on the wire

    constexpr RawType(const char* name, std::span<const Scalar> f)
        : doc_name(name), fields(f), width(0) {
        for (Scalar s : f) width += wire_width(s);
    }
};

inline constexpr std::size_t kMaxFields = 12;

// Little-endian encoding of the fields (`out` holds `type.width` bytes).
void encode(const RawType& type, const Num* values, std::uint8_t* out);
// Decoding of exactly `type.width` bytes.
void decode(const RawType& type, const std::uint8_t* in, Num* values);

// A unit conversion between a register's raw scalar and the value a user
// sees (radians, booleans, ...). `to_raw` may refuse a value it cannot hold.
struct Conversion {
    Scalar user;
    Result<Num> (*to_raw)(Num user);
    Num (*from_raw)(Num raw);
};

namespace detail {
template <class T>
constexpr Num to_num(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return float_num(v);
    } else {
        return int_num(static_cast<std::int64_t>(v));
    }
}
template <class T>
constexpr T from_num(Num n) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(n.f);
    } else if constexpr (std::is_same_v<T, bool>) {
        return n.i != 0;
    } else {
        return static_cast<T>(n.i);
    }
}
template <class F>
struct signature;
template <class R, class A>
struct signature<R (*)(A)> {
    using result = R;
    using arg = A;
};
template <class T>
struct unwrap_result {
    using type = T;
};
template <class T>
struct unwrap_result<Result<T>> {
    using type = T;
};
template <class T>
constexpr Scalar scalar_of() {
    if constexpr (std::is_same_v<T, bool>) return Scalar::Bool;
    else if constexpr (std::is_same_v<T, float>) return Scalar::F32;
    else if constexpr (std::is_same_v<T, double>) return Scalar::F64;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return Scalar::U16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return Scalar::I32;
    else static_assert(sizeof(T) == 0, "unsupported user type of a conversion");
}
}  // namespace detail

// A Conversion from two typed functions: `to_raw` (user value to raw
// integer, or Result of it when it can refuse) and `from_raw`.
template <auto ToRaw, auto FromRaw>
constexpr Conversion make_conversion() {
    using To = detail::signature<decltype(ToRaw)>;
    using From = detail::signature<decltype(FromRaw)>;
    using User = typename To::arg;
    using Raw = typename From::arg;
    return Conversion{
        detail::scalar_of<User>(),
        [](Num user) -> Result<Num> {
            auto raw = ToRaw(detail::from_num<User>(user));
            if constexpr (std::is_same_v<decltype(raw), typename detail::unwrap_result<decltype(raw)>::type>) {
                return detail::to_num(raw);
            } else {
                if (!raw.ok()) return std::move(raw).error();
                return detail::to_num(raw.value());
            }
        },
        [](Num raw) { return detail::to_num(FromRaw(detail::from_num<Raw>(raw))); },
    };
}

// The Conversion of a read-only register: only `from_raw`; the user type is
// its result type and `to_raw` is null.
template <auto FromRaw>
constexpr Conversion make_read_conversion() {
    using From = detail::signature<decltype(FromRaw)>;
    using User = typename From::result;
    using Raw = typename From::arg;
    return Conversion{
        detail::scalar_of<User>(),
        nullptr,
        [](Num raw) { return detail::to_num(FromRaw(detail::from_num<Raw>(raw))); },
    };
}

}  // namespace tarvik::servo

// A register table's rows: a register's name, address, access and value type,
// and the unit conversion attached to it, if any. Model files include this
// (through servo/models.hpp) and nothing of Python.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/error.hpp"
#include "servo/table/refusal.hpp"
#include "servo/table/value_type.hpp"

namespace tarvik::servo {

// A unit conversion between a register's raw scalar and the value a user
// sees (radians, booleans, ...). `to_raw` may refuse a value it cannot hold;
// a write reaches it through its register (Register::to_raw), which refuses a
// NaN first.
struct Conversion {
    Scalar user;
    Scalar raw;  // the type of the codes it makes and takes: its register's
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
    else if constexpr (std::is_same_v<T, std::uint8_t>) return Scalar::U8;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return Scalar::U16;
    else if constexpr (std::is_same_v<T, std::int16_t>) return Scalar::I16;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return Scalar::U32;
    else if constexpr (std::is_same_v<T, std::int32_t>) return Scalar::I32;
    else static_assert(sizeof(T) == 0, "unsupported type of a conversion");
}
}  // namespace detail

// A Conversion from two typed functions: `to_raw` (user value to raw
// integer, or Result of it when it can refuse) and `from_raw`, which takes
// the code type that `to_raw` makes.
template <auto ToRaw, auto FromRaw>
constexpr Conversion make_conversion() {
    using To = detail::signature<decltype(ToRaw)>;
    using From = detail::signature<decltype(FromRaw)>;
    using User = typename To::arg;
    using Raw = typename From::arg;
    static_assert(std::is_same_v<typename detail::unwrap_result<typename To::result>::type, Raw>,
                  "to_raw makes codes of another type than from_raw takes");
    return Conversion{
        detail::scalar_of<User>(),
        detail::scalar_of<Raw>(),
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
        detail::scalar_of<Raw>(),
        nullptr,
        [](Num raw) { return detail::to_num(FromRaw(detail::from_num<Raw>(raw))); },
    };
}

enum class Access : std::uint8_t { R, RW, W };

inline constexpr std::size_t kMaxRegisterWidth = 64;

// One row: {"goal_position", 30, RW, U16, &kRadians}. A converted register
// exchanges its conversion's user values; its raw twin the raw ones.
struct Register {
    const char* name;
    std::uint8_t addr;
    Access access;
    ValueType type;                          // the raw value
    const Conversion* conversion = nullptr;  // null: a plain register

    constexpr bool readable() const { return access != Access::W; }
    constexpr bool writable() const { return access != Access::R; }
    // Read and group read when readable, write and group write when
    // writable; twice over for a converted register (its raw twin).
    constexpr std::size_t method_count() const {
        return (std::size_t{readable()} * 2 + std::size_t{writable()} * 2) *
               (conversion != nullptr ? 2 : 1);
    }

    // The code of a user value written through the conversion, the one way
    // a converted write makes its code. A NaN is refused here, whatever the
    // conversion, with the register's name: no code is made of it.
    Result<Num> to_raw(Num user) const {
        const bool is_float = conversion->user == Scalar::F64 || conversion->user == Scalar::F32;
        if (is_float && std::isnan(user.f)) return NotANumberError{name};
        return conversion->to_raw(user);
    }
};

// A table made of another one with rows added after it, for models that
// extend a shared family table:
//   inline constexpr auto kRegisters = with_rows(kFamilyRegisters, kExtraRows);
template <std::size_t N, std::size_t M>
constexpr std::array<Register, N + M> with_rows(const Register (&base)[N],
                                                const Register (&extra)[M]) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Register, N + M>{(I < N ? base[I] : extra[I - N])...};
    }(std::make_index_sequence<N + M>{});
}

}  // namespace tarvik::servo

// Register values on the wire: the scalar types, a value's fields as numbers,
// and their little-endian byte form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvik::servo {

// The wire types. This is their one name: register rows, the fields of
// composite values and the user side of conversions all name them here.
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

}  // namespace tarvik::servo

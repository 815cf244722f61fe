/*
 * Turns a register value's fields into little-endian bytes and back. It walks the RawType's fields
 * in order and moves the byte pointer on by each field's wire width.
 */
#include "servo/table/value.hpp"

#include <bit>
#include <cstring>

namespace tarvik::servo {

void encode(const RawType& type, const Num* values, std::uint8_t* out) {
    for (std::size_t f = 0; f < type.fields.size(); ++f) {
        const Scalar s = type.fields[f];
        std::uint64_t bits;
        if (s == Scalar::F32) {
            // Num holds a double, so an F32 value is narrowed first and its float bits are what go
            // out.
            bits = std::bit_cast<std::uint32_t>(static_cast<float>(values[f].f));
        } else if (s == Scalar::F64) {
            bits = std::bit_cast<std::uint64_t>(values[f].f);
        } else {
            // Integer and Bool values take their low bytes, so an I16 of -1 becomes FF FF.
            bits = static_cast<std::uint64_t>(values[f].i);
        }
        const std::size_t w = wire_width(s);
        // Byte b carries bits 8b to 8b+7, lowest first: U16 0x1234 becomes 34 12.
        for (std::size_t b = 0; b < w; ++b) out[b] = static_cast<std::uint8_t>(bits >> (8 * b));
        out += w;
    }
}

void decode(const RawType& type, const std::uint8_t* in, Num* values) {
    for (std::size_t f = 0; f < type.fields.size(); ++f) {
        const Scalar s = type.fields[f];
        const std::size_t w = wire_width(s);
        std::uint64_t bits = 0;
        for (std::size_t b = 0; b < w; ++b) bits |= std::uint64_t{in[b]} << (8 * b);
        in += w;
        switch (s) {
            case Scalar::U8:
            case Scalar::U16:
            case Scalar::U32: values[f].i = static_cast<std::int64_t>(bits); break;
            // Casting the 16 bits restores the sign: FF FF reads back as -1.
            case Scalar::I16: values[f].i = static_cast<std::int16_t>(bits); break;
            case Scalar::I32: values[f].i = static_cast<std::int32_t>(bits); break;
            case Scalar::F32:
                values[f].f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
                break;
            case Scalar::F64: values[f].f = std::bit_cast<double>(bits); break;
            // Any nonzero byte reads as true, stored as 1.
            case Scalar::Bool: values[f].i = bits != 0; break;
        }
    }
}

}  // namespace tarvik::servo

// The conversions that several models attach to their registers, each made
// once: one-byte flags, and radians over signed 16-bit steps.
#pragma once

#include <cstdint>

#include "servo/conversion/sts.hpp"
#include "servo/table/register.hpp"

namespace tarvik::servo::conversion {

// One-byte flags: any non-zero byte is true; true is written as 1.
constexpr bool raw_to_bool(std::uint8_t raw) { return raw != 0; }
constexpr std::uint8_t bool_to_raw(bool value) { return value ? 1 : 0; }
inline constexpr Conversion kFlag = make_conversion<&bool_to_raw, &raw_to_bool>();

// Radians over signed 16-bit steps, by the 4096-step rule of sts.hpp (MX
// positions and angle limits, the STS family's goal position).
inline constexpr Conversion kRadiansI16 =
    make_conversion<&radians_to_raw_i16, &raw_i16_to_radians>();

}  // namespace tarvik::servo::conversion

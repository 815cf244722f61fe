// Every conversion a register table attaches, each made once from its pair
// of functions: the model tables and the tests take them from here.
#pragma once

#include <cstdint>

#include "servo/conversion/ax.hpp"
#include "servo/conversion/scs0009.hpp"
#include "servo/conversion/sts.hpp"
#include "servo/conversion/xl330.hpp"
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

// AX positions and angle limits in radians.
inline constexpr Conversion kAxRadians = make_conversion<&ax_radians_to_raw, &ax_raw_to_radians>();

// XL-330 positions in radians over signed 32-bit counts.
inline constexpr Conversion kXl330Radians =
    make_conversion<&radians_to_raw_i32, &raw_i32_to_radians>();

// STS family: offset and angle limits as the sign-at-bit-11 code; goal
// speed in rad/s, sign in bit 15; read-only, the 12-bit position count and
// the sign-and-magnitude speed (sign in bit 15) and load (sign in bit 10).
inline constexpr Conversion kStsSignedCode = make_conversion<&offset_to_raw, &raw_to_offset>();
inline constexpr Conversion kStsGoalSpeed =
    make_conversion<&goal_speed_to_raw, &raw_to_goal_speed>();
inline constexpr Conversion kStsStepCount = make_read_conversion<&raw_to_step_count>();
inline constexpr Conversion kStsSignBit15 = make_read_conversion<&sign_magnitude_at<15>>();
inline constexpr Conversion kStsSignBit10 = make_read_conversion<&sign_magnitude_at<10>>();

// SCS0009 (two-byte values high byte first): positions in radians, 300
// degrees over 1024 codes; speeds in rad/s; the load as a signed count; the
// torque limit in percent, stored in tenths; plain 16-bit numbers.
inline constexpr Conversion kScsRadians =
    make_conversion<&scs_radians_to_raw, &scs_raw_to_radians>();
inline constexpr Conversion kScsSpeed = make_conversion<&scs_speed_to_raw, &scs_raw_to_speed>();
inline constexpr Conversion kScsLoad = make_read_conversion<&scs_raw_to_load>();
inline constexpr Conversion kScsTorquePercent =
    make_conversion<&scs_torque_percent_to_raw, &scs_raw_to_torque_percent>();
inline constexpr Conversion kScsBigEndian = make_conversion<&swap_bytes, &swap_bytes>();

}  // namespace tarvik::servo::conversion

// The register table shared by the STS-family servos (Feetech framing). The
// models built on it add their own rows after these, or use them as they are.
#pragma once

#include "servo/boundary.hpp"
#include "servo/conversion/sts.hpp"

namespace tarvik::servo::feetech {

// Positions in radians over signed 16-bit steps.
inline constexpr Conversion kStsRadians =
    make_conversion<&conversion::radians_to_raw_i16, &conversion::raw_i16_to_radians>();
// Offset and angle limits: the sign-at-bit-11 code.
inline constexpr Conversion kStsSignedCode =
    make_conversion<&conversion::offset_to_raw, &conversion::raw_to_offset>();
// Goal speed in rad/s, sign in bit 15.
inline constexpr Conversion kStsGoalSpeed =
    make_conversion<&conversion::goal_speed_to_raw, &conversion::raw_to_goal_speed>();
// One-byte flags as booleans.
inline constexpr Conversion kStsFlag =
    make_conversion<&conversion::bool_to_raw, &conversion::raw_to_bool>();
// Read-only decodings: the 12-bit position count and the sign-and-magnitude
// speed (sign in bit 15) and load (sign in bit 10).
inline constexpr Conversion kStsStepCount =
    make_read_conversion<&conversion::raw_to_step_count>();
inline constexpr Conversion kStsSignBit15 =
    make_read_conversion<&conversion::sign_magnitude_at<15>>();
inline constexpr Conversion kStsSignBit10 =
    make_read_conversion<&conversion::sign_magnitude_at<10>>();

inline constexpr Register kStsFamilyRegisters[] = {
    {"model", 3, Access::R, &kinds::u16},
    {"id", 5, Access::RW, &kinds::u8},
    {"baudrate", 6, Access::RW, &kinds::u8},
    {"return_delay_time", 7, Access::RW, &kinds::u8},
    {"response_status_level", 8, Access::RW, &kinds::u8},
    {"min_angle_limit", 9, Access::RW, &kinds::u16, &kStsSignedCode},
    {"max_angle_limit", 11, Access::RW, &kinds::u16, &kStsSignedCode},
    {"max_temperature_limit", 13, Access::RW, &kinds::u8},
    {"max_voltage_limit", 14, Access::RW, &kinds::u8},
    {"min_voltage_limit", 15, Access::RW, &kinds::u8},
    {"max_torque_limit", 16, Access::RW, &kinds::u16},
    {"phase", 18, Access::RW, &kinds::u8},
    {"unloading_condition", 19, Access::RW, &kinds::u8},
    {"led_alarm_condition", 20, Access::RW, &kinds::u8},
    {"p_coefficient", 21, Access::RW, &kinds::u8},
    {"d_coefficient", 22, Access::RW, &kinds::u8},
    {"i_coefficient", 23, Access::RW, &kinds::u8},
    {"minimum_startup_force", 24, Access::RW, &kinds::u16},
    {"cw_dead_zone", 26, Access::RW, &kinds::u8},
    {"ccw_dead_zone", 27, Access::RW, &kinds::u8},
    {"protection_current", 28, Access::RW, &kinds::u16},
    {"angular_resolution", 30, Access::RW, &kinds::u8},
    {"offset", 31, Access::RW, &kinds::u16, &kStsSignedCode},
    {"mode", 33, Access::RW, &kinds::u8},
    {"protective_torque", 34, Access::RW, &kinds::u8},
    {"protection_time", 35, Access::RW, &kinds::u8},
    {"overload_torque", 36, Access::RW, &kinds::u8},
    {"speed_closed_loop_p_coefficient", 37, Access::RW, &kinds::u8},
    {"over_current_protection_time", 38, Access::RW, &kinds::u8},
    {"velocity_closed_loop_i_coefficient", 39, Access::RW, &kinds::u8},
    {"torque_enable", 40, Access::RW, &kinds::u8, &kStsFlag},
    {"acceleration", 41, Access::RW, &kinds::u8},
    {"goal_position", 42, Access::RW, &kinds::i16, &kStsRadians},
    {"goal_time", 44, Access::RW, &kinds::u16},
    {"goal_speed", 46, Access::RW, &kinds::u16, &kStsGoalSpeed},
    {"torque_limit", 48, Access::RW, &kinds::u16},
    {"lock", 55, Access::RW, &kinds::u8, &kStsFlag},
    {"present_position", 56, Access::R, &kinds::u16, &kStsStepCount},
    {"present_speed", 58, Access::R, &kinds::u16, &kStsSignBit15},
    {"present_load", 60, Access::R, &kinds::u16, &kStsSignBit10},
    {"present_voltage", 62, Access::R, &kinds::u8},
    {"present_temperature", 63, Access::R, &kinds::u8},
    {"status", 65, Access::R, &kinds::u8},
    {"moving", 66, Access::R, &kinds::u8, &kStsFlag},
    {"present_current", 69, Access::R, &kinds::u16},
    {"maximum_acceleration", 85, Access::RW, &kinds::u16},
};
static_assert(std::size(kStsFamilyRegisters) == 46);

// The two firmware-version bytes at the head of the control table, which the
// SM40BL and STS3025BL expose on top of the family table.
inline constexpr Register kStsFirmwareVersionRows[] = {
    {"firmware_main_version", 0, Access::R, &kinds::u8},
    {"firmware_sub_version", 1, Access::R, &kinds::u8},
};

}  // namespace tarvik::servo::feetech

// The register table shared by the STS-family servos (Feetech framing). The
// models built on it add their own rows after these, or use them as they are.
#pragma once

#include "servo/conversion/shared.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech {

using enum Access;
using enum Scalar;

inline constexpr Register kStsFamilyRegisters[] = {
    {"model", 3, R, U16},
    {"id", 5, RW, U8},
    {"baudrate", 6, RW, U8},
    {"return_delay_time", 7, RW, U8},
    {"response_status_level", 8, RW, U8},
    {"min_angle_limit", 9, RW, U16, &conversion::kStsSignedCode},
    {"max_angle_limit", 11, RW, U16, &conversion::kStsSignedCode},
    {"max_temperature_limit", 13, RW, U8},
    {"max_voltage_limit", 14, RW, U8},
    {"min_voltage_limit", 15, RW, U8},
    {"max_torque_limit", 16, RW, U16},
    {"phase", 18, RW, U8},
    {"unloading_condition", 19, RW, U8},
    {"led_alarm_condition", 20, RW, U8},
    {"p_coefficient", 21, RW, U8},
    {"d_coefficient", 22, RW, U8},
    {"i_coefficient", 23, RW, U8},
    {"minimum_startup_force", 24, RW, U16},
    {"cw_dead_zone", 26, RW, U8},
    {"ccw_dead_zone", 27, RW, U8},
    {"protection_current", 28, RW, U16},
    {"angular_resolution", 30, RW, U8},
    {"offset", 31, RW, U16, &conversion::kStsSignedCode},
    {"mode", 33, RW, U8},
    {"protective_torque", 34, RW, U8},
    {"protection_time", 35, RW, U8},
    {"overload_torque", 36, RW, U8},
    {"speed_closed_loop_p_coefficient", 37, RW, U8},
    {"over_current_protection_time", 38, RW, U8},
    {"velocity_closed_loop_i_coefficient", 39, RW, U8},
    {"torque_enable", 40, RW, U8, &conversion::kFlag},
    {"acceleration", 41, RW, U8},
    {"goal_position", 42, RW, I16, &conversion::kRadiansI16},
    {"goal_time", 44, RW, U16},
    {"goal_speed", 46, RW, U16, &conversion::kStsGoalSpeed},
    {"torque_limit", 48, RW, U16},
    {"lock", 55, RW, U8, &conversion::kFlag},
    {"present_position", 56, R, U16, &conversion::kStsStepCount},
    {"present_speed", 58, R, U16, &conversion::kStsSignBit15},
    {"present_load", 60, R, U16, &conversion::kStsSignBit10},
    {"present_voltage", 62, R, U8},
    {"present_temperature", 63, R, U8},
    {"status", 65, R, U8},
    {"moving", 66, R, U8, &conversion::kFlag},
    {"present_current", 69, R, U16},
    {"maximum_acceleration", 85, RW, U16},
};
static_assert(std::size(kStsFamilyRegisters) == 46);

// The two firmware-version bytes at the head of the control table, which the
// SM40BL and STS3025BL expose on top of the family table.
inline constexpr Register kStsFirmwareVersionRows[] = {
    {"firmware_main_version", 0, R, U8},
    {"firmware_sub_version", 1, R, U8},
};

}  // namespace tarvik::servo::feetech

// MX servos: Dynamixel 1.0. Positions and angle limits are signed 16-bit
// steps of 2*pi/4096 rad (step 2048 at 0 rad), exchanged in radians with the
// same rule as the STS family; every other register is a plain integer.
#include "servo/conversion/shared.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::mx {
namespace {

using enum Access;
using enum Scalar;

constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"firmware_version", 2, R, U8},
    {"id", 3, RW, U8},
    {"baudrate", 4, RW, U8},
    {"return_delay_time", 5, RW, U8},
    {"cw_angle_limit", 6, RW, I16, &conversion::kRadiansI16},
    {"ccw_angle_limit", 8, RW, I16, &conversion::kRadiansI16},
    {"temperature_limit", 11, RW, U8},
    {"min_voltage_limit", 12, RW, U8},
    {"max_voltage_limit", 13, RW, U8},
    {"max_torque", 14, RW, U16},
    {"status_return_level", 16, RW, U8},
    {"alarm_led", 17, RW, U8},
    {"shutdown", 18, RW, U8},
    {"multi_turn_offset", 20, RW, I16},
    {"resolution_divider", 22, RW, U8},
    {"torque_enable", 24, RW, U8},
    {"led", 25, RW, U8},
    {"d_gain", 26, RW, U8},
    {"i_gain", 27, RW, U8},
    {"p_gain", 28, RW, U8},
    {"goal_position", 30, RW, I16, &conversion::kRadiansI16},
    {"moving_speed", 32, RW, U16},
    {"torque_limit", 34, RW, U16},
    {"present_position", 36, R, I16, &conversion::kRadiansI16},
    {"present_speed", 38, R, U16},
    {"present_load", 40, R, U16},
    {"present_voltage", 42, R, U8},
    {"present_temperature", 43, R, U8},
    {"registered", 44, R, U8},
    {"moving", 46, R, U8},
    {"lock", 47, RW, U8},
    {"punch", 48, RW, U16},
    {"realtime_tick", 50, R, U16},
    {"goal_acceleration", 73, RW, U8},
};
static_assert(std::size(kRegisters) == 35);

}  // namespace
}  // namespace tarvik::servo::dynamixel::mx

namespace tarvik::servo {
constexpr ModelDef models::mx =
    define_model<dynamixel::mx::kRegisters>("MxPyController", Bus::DynamixelV1);
static_assert(models::mx.method_count() == 141);
}  // namespace tarvik::servo

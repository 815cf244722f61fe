// MX servos: Dynamixel 1.0. Positions and angle limits are signed 16-bit
// steps of 2*pi/4096 rad (step 2048 at 0 rad), exchanged in radians with the
// same rule as the STS family; every other register is a plain integer.
#include "servo/boundary.hpp"
#include "servo/conversion/sts.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::mx {
namespace {

using enum Access;
using namespace kinds;

constexpr Conversion kRadians =
    make_conversion<&conversion::radians_to_raw_i16, &conversion::raw_i16_to_radians>();

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 2, R, &u8},
    {"id", 3, RW, &u8},
    {"baudrate", 4, RW, &u8},
    {"return_delay_time", 5, RW, &u8},
    {"cw_angle_limit", 6, RW, &i16, &kRadians},
    {"ccw_angle_limit", 8, RW, &i16, &kRadians},
    {"temperature_limit", 11, RW, &u8},
    {"min_voltage_limit", 12, RW, &u8},
    {"max_voltage_limit", 13, RW, &u8},
    {"max_torque", 14, RW, &u16},
    {"status_return_level", 16, RW, &u8},
    {"alarm_led", 17, RW, &u8},
    {"shutdown", 18, RW, &u8},
    {"multi_turn_offset", 20, RW, &i16},
    {"resolution_divider", 22, RW, &u8},
    {"torque_enable", 24, RW, &u8},
    {"led", 25, RW, &u8},
    {"d_gain", 26, RW, &u8},
    {"i_gain", 27, RW, &u8},
    {"p_gain", 28, RW, &u8},
    {"goal_position", 30, RW, &i16, &kRadians},
    {"moving_speed", 32, RW, &u16},
    {"torque_limit", 34, RW, &u16},
    {"present_position", 36, R, &i16, &kRadians},
    {"present_speed", 38, R, &u16},
    {"present_load", 40, R, &u16},
    {"present_voltage", 42, R, &u8},
    {"present_temperature", 43, R, &u8},
    {"registered", 44, R, &u8},
    {"moving", 46, R, &u8},
    {"lock", 47, RW, &u8},
    {"punch", 48, RW, &u16},
    {"realtime_tick", 50, R, &u16},
    {"goal_acceleration", 73, RW, &u8},
};
static_assert(std::size(kRegisters) == 35);

constexpr ModelDef kModel{"MxPyController", Bus::DynamixelV1, kRegisters};
static_assert(kModel.method_count() == 141);

}  // namespace
}  // namespace tarvik::servo::dynamixel::mx

PyObject* tarvik::servo::mx_type() { return ControllerClass<dynamixel::mx::kModel>::type(); }

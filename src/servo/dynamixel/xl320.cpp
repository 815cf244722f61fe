// XL-320 servos: Dynamixel 2.0, every register a plain integer.
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::xl320 {
namespace {

using enum Access;
using enum Scalar;

// No row carries a conversion: angle limits, positions and every other register cross as raw
// integers. The two position rows are signed 16-bit while the angle limits are unsigned. Some
// addresses differ from the AX table: torque_limit is at 35 and present_position at 37, not 34 and
// 36.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"firmware_version", 2, R, U8},
    {"id", 3, RW, U8},
    {"baudrate", 4, RW, U8},
    {"return_delay_time", 5, RW, U8},
    {"cw_angle_limit", 6, RW, U16},
    {"ccw_angle_limit", 8, RW, U16},
    {"control_mode", 11, RW, U8},
    {"temperature_limit", 12, RW, U8},
    {"min_voltage_limit", 13, RW, U8},
    {"max_voltage_limit", 14, RW, U8},
    {"max_torque", 15, RW, U16},
    {"status_return_level", 17, RW, U8},
    {"shutdown", 18, RW, U8},
    {"torque_enable", 24, RW, U8},
    {"led", 25, RW, U8},
    {"d_gain", 27, RW, U8},
    {"i_gain", 28, RW, U8},
    {"p_gain", 29, RW, U8},
    {"goal_position", 30, RW, I16},
    {"moving_speed", 32, RW, U16},
    {"torque_limit", 35, RW, U16},
    {"present_position", 37, R, I16},
    {"present_speed", 39, R, U16},
    {"present_load", 41, R, U16},
    {"present_voltage", 45, R, U8},
    {"present_temperature", 46, R, U8},
    {"registered", 47, R, U8},
    {"moving", 49, R, U8},
    {"hardware_error_status", 50, R, U8},
    {"punch", 51, RW, U16},
};

}  // namespace
}  // namespace tarvik::servo::dynamixel::xl320

namespace tarvik::servo {
// Registers the model under its own class name, on Dynamixel 2.0 framing.
constexpr ModelDef models::xl320 =
    define_model<dynamixel::xl320::kRegisters>("Xl320PyController", Bus::DynamixelV2);
// Compile-time check of the generated method total; a table change that moves it fails here.
static_assert(models::xl320.method_count() == 111);
}  // namespace tarvik::servo

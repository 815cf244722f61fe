// AX servos: Dynamixel 1.0, positions and angle limits in radians.
#include "servo/conversion/shared.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::ax {
namespace {

using enum Access;
using enum Scalar;

// Each row gives a name, address, access, scalar type and, on some rows, a conversion. Only the
// two angle limits and the goal and present positions carry one, kAxRadians; every other register
// crosses as its raw integer. Two-byte rows also take the next address, which is why max_torque at
// 14 is followed by status_return_level at 16.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"firmware_version", 2, R, U8},
    {"id", 3, RW, U8},
    {"baudrate", 4, RW, U8},
    {"return_delay_time", 5, RW, U8},
    {"cw_angle_limit", 6, RW, U16, &conversion::kAxRadians},
    {"ccw_angle_limit", 8, RW, U16, &conversion::kAxRadians},
    {"temperature_limit", 11, RW, U8},
    {"min_voltage_limit", 12, RW, U8},
    {"max_voltage_limit", 13, RW, U8},
    {"max_torque", 14, RW, U16},
    {"status_return_level", 16, RW, U8},
    {"alarm_led", 17, RW, U8},
    {"shutdown", 18, RW, U8},
    {"torque_enable", 24, RW, U8},
    {"led", 25, RW, U8},
    {"cw_compliance_margin", 26, RW, U8},
    {"ccw_compliance_margin", 27, RW, U8},
    {"cw_compliance_slope", 28, RW, U8},
    {"ccw_compliance_slope", 29, RW, U8},
    {"goal_position", 30, RW, U16, &conversion::kAxRadians},
    {"moving_speed", 32, RW, U16},
    {"torque_limit", 34, RW, U16},
    {"present_position", 36, R, U16, &conversion::kAxRadians},
    {"present_speed", 38, R, U16},
    {"present_load", 40, R, U16},
    {"present_voltage", 42, R, U8},
    {"present_temperature", 43, R, U8},
    {"registered", 44, R, U8},
    {"moving", 46, R, U8},
    {"lock", 47, RW, U8},
    {"punch", 48, RW, U16},
};

}  // namespace
}  // namespace tarvik::servo::dynamixel::ax

namespace tarvik::servo {
// Registers the model under the class name given here, on Dynamixel 1.0 framing.
constexpr ModelDef models::ax =
    define_model<dynamixel::ax::kRegisters>("AxPyController", Bus::DynamixelV1);
// Pins the generated method total: a table change that alters the count fails compilation here
// until the number is revised.
static_assert(models::ax.method_count() == 131);
}  // namespace tarvik::servo

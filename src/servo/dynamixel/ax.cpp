// AX servos: Dynamixel 1.0, positions and angle limits in radians.
#include "servo/boundary.hpp"
#include "servo/conversion/conversion.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::ax {
namespace {

using enum Access;
using namespace kinds;

constexpr Conversion kRadians =
    make_conversion<&conversion::ax_radians_to_raw, &conversion::ax_raw_to_radians>();

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 2, R, &u8},
    {"id", 3, RW, &u8},
    {"baudrate", 4, RW, &u8},
    {"return_delay_time", 5, RW, &u8},
    {"cw_angle_limit", 6, RW, &u16, &kRadians},
    {"ccw_angle_limit", 8, RW, &u16, &kRadians},
    {"temperature_limit", 11, RW, &u8},
    {"min_voltage_limit", 12, RW, &u8},
    {"max_voltage_limit", 13, RW, &u8},
    {"max_torque", 14, RW, &u16},
    {"status_return_level", 16, RW, &u8},
    {"alarm_led", 17, RW, &u8},
    {"shutdown", 18, RW, &u8},
    {"torque_enable", 24, RW, &u8},
    {"led", 25, RW, &u8},
    {"cw_compliance_margin", 26, RW, &u8},
    {"ccw_compliance_margin", 27, RW, &u8},
    {"cw_compliance_slope", 28, RW, &u8},
    {"ccw_compliance_slope", 29, RW, &u8},
    {"goal_position", 30, RW, &u16, &kRadians},
    {"moving_speed", 32, RW, &u16},
    {"torque_limit", 34, RW, &u16},
    {"present_position", 36, R, &u16, &kRadians},
    {"present_speed", 38, R, &u16},
    {"present_load", 40, R, &u16},
    {"present_voltage", 42, R, &u8},
    {"present_temperature", 43, R, &u8},
    {"registered", 44, R, &u8},
    {"moving", 46, R, &u8},
    {"lock", 47, RW, &u8},
    {"punch", 48, RW, &u16},
};

constexpr ModelDef kModel{"AxPyController", Bus::DynamixelV1, kRegisters};
static_assert(kModel.method_count() == 131);

}  // namespace
}  // namespace tarvik::servo::dynamixel::ax

PyObject* tarvik::servo::ax_type() { return ControllerClass<dynamixel::ax::kModel>::type(); }

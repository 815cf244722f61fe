// XL-320 servos: Dynamixel 2.0, every register a plain integer.
#include "servo/boundary.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::xl320 {
namespace {

using enum Access;
using namespace kinds;

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 2, R, &u8},
    {"id", 3, RW, &u8},
    {"baudrate", 4, RW, &u8},
    {"return_delay_time", 5, RW, &u8},
    {"cw_angle_limit", 6, RW, &u16},
    {"ccw_angle_limit", 8, RW, &u16},
    {"control_mode", 11, RW, &u8},
    {"temperature_limit", 12, RW, &u8},
    {"min_voltage_limit", 13, RW, &u8},
    {"max_voltage_limit", 14, RW, &u8},
    {"max_torque", 15, RW, &u16},
    {"status_return_level", 17, RW, &u8},
    {"shutdown", 18, RW, &u8},
    {"torque_enable", 24, RW, &u8},
    {"led", 25, RW, &u8},
    {"d_gain", 27, RW, &u8},
    {"i_gain", 28, RW, &u8},
    {"p_gain", 29, RW, &u8},
    {"goal_position", 30, RW, &i16},
    {"moving_speed", 32, RW, &u16},
    {"torque_limit", 35, RW, &u16},
    {"present_position", 37, R, &i16},
    {"present_speed", 39, R, &u16},
    {"present_load", 41, R, &u16},
    {"present_voltage", 45, R, &u8},
    {"present_temperature", 46, R, &u8},
    {"registered", 47, R, &u8},
    {"moving", 49, R, &u8},
    {"hardware_error_status", 50, R, &u8},
    {"punch", 51, RW, &u16},
};

constexpr ModelDef kModel{"Xl320PyController", Bus::DynamixelV2, kRegisters};
static_assert(kModel.method_count() == 111);

}  // namespace
}  // namespace tarvik::servo::dynamixel::xl320

PyObject* tarvik::servo::xl320_type() {
    return ControllerClass<dynamixel::xl320::kModel>::type();
}

// XL-330 servos: Dynamixel 2.0; the four position registers in radians over
// signed 32-bit counts, torque enable as a boolean.
#include "servo/boundary.hpp"
#include "servo/conversion/sts.hpp"
#include "servo/conversion/xl330.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::xl330 {
namespace {

using enum Access;
using namespace kinds;

constexpr Conversion kRadians =
    make_conversion<&conversion::radians_to_raw_i32, &conversion::raw_i32_to_radians>();
constexpr Conversion kFlag = make_conversion<&conversion::bool_to_raw, &conversion::raw_to_bool>();

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"model_information", 2, R, &u32},
    {"firmware_version", 6, RW, &u8},
    {"id", 7, RW, &u8},
    {"baud_rate", 8, RW, &u8},
    {"return_delay_time", 9, RW, &u8},
    {"drive_mode", 10, RW, &u8},
    {"operating_mode", 11, RW, &u8},
    {"secondary_id", 12, RW, &u8},
    {"protocol_type", 13, RW, &u8},
    {"homing_offset", 20, RW, &i32},
    {"moving_threshold", 24, RW, &u32},
    {"temperature_limit", 31, RW, &u8},
    {"max_voltage_limit", 32, RW, &u16},
    {"min_voltage_limit", 34, RW, &u16},
    {"pwm_limit", 36, RW, &u16},
    {"current_limit", 38, RW, &u16},
    {"torque_limit", 38, RW, &u16},
    {"acceleration_limit", 40, RW, &u32},
    {"moving_speed", 44, RW, &u32},
    {"velocity_limit", 44, RW, &u32},
    {"max_position_limit", 48, RW, &i32, &kRadians},
    {"min_position_limit", 52, RW, &i32, &kRadians},
    {"startup_configuration", 60, RW, &u8},
    {"pwm_slope", 62, RW, &u8},
    {"shutdown", 63, RW, &u8},
    {"torque_enable", 64, RW, &u8, &kFlag},
    {"led", 65, RW, &u8},
    {"status_return_level", 68, RW, &u8},
    {"registered_instruction", 69, RW, &u8},
    {"hardware_error_status", 70, RW, &u8},
    {"velocity_i_gain", 76, RW, &u16},
    {"velocity_p_gain", 78, RW, &u16},
    {"position_d_gain", 80, RW, &u16},
    {"position_i_gain", 82, RW, &u16},
    {"position_p_gain", 84, RW, &u16},
    {"feedforward_2nd_gain", 88, RW, &u16},
    {"feedforward_1st_gain", 90, RW, &u16},
    {"bus_watchdog", 98, RW, &u8},
    {"goal_pwm", 100, RW, &u16},
    {"goal_current", 102, RW, &i16},
    {"goal_velocity", 104, RW, &i32},
    {"profile_acceleration", 108, RW, &u32},
    {"profile_velocity", 112, RW, &u32},
    {"goal_position", 116, RW, &i32, &kRadians},
    {"realtime_tick", 120, R, &u16},
    {"moving", 122, R, &u8},
    {"moving_status", 123, R, &u8},
    {"present_pwm", 124, R, &u16},
    {"present_current", 126, R, &i16},
    {"present_velocity", 128, R, &i32},
    {"present_position", 132, R, &i32, &kRadians},
    {"velocity_trajectory", 136, R, &u32},
    {"position_trajectory", 140, R, &u32},
    {"present_input_voltage", 144, R, &u16},
    {"present_temperature", 146, R, &u8},
    {"backup_ready", 147, R, &u8},
    {"indirect_address_1", 168, RW, &u16},
    {"indirect_address_2", 170, RW, &u16},
    {"indirect_address_3", 172, RW, &u16},
    {"indirect_address_4", 174, RW, &u16},
    {"indirect_address_5", 176, RW, &u16},
    {"indirect_address_6", 178, RW, &u16},
    {"indirect_data_1", 224, RW, &u8},
    {"indirect_data_2", 225, RW, &u8},
    {"indirect_data_3", 226, RW, &u8},
    {"indirect_data_4", 227, RW, &u8},
    {"indirect_data_5", 228, RW, &u8},
    {"indirect_data_6", 229, RW, &u8},
};
static_assert(std::size(kRegisters) == 69);

constexpr ModelDef kModel{"Xl330PyController", Bus::DynamixelV2, kRegisters};
static_assert(kModel.method_count() == 273);

}  // namespace
}  // namespace tarvik::servo::dynamixel::xl330

PyObject* tarvik::servo::xl330_type() {
    return ControllerClass<dynamixel::xl330::kModel>::type();
}

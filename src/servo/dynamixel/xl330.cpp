// XL-330 servos: Dynamixel 2.0; the four position registers in radians over
// signed 32-bit counts, torque enable as a boolean.
#include "servo/conversion/shared.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::dynamixel::xl330 {
namespace {

using enum Access;
using enum Scalar;

// Only the four position rows use kXl330Radians and torque_enable uses kFlag; all other rows cross
// as raw integers of their width, so homing_offset stays a raw count although it is signed 32-bit
// like the positions. Rows that share an address are aliases: current_limit and torque_limit both
// reach address 38, and moving_speed and velocity_limit both reach 44, so a write through either
// name changes what the other reads. The six indirect addresses are two-byte rows at 168 to 178,
// and the six indirect data rows are single bytes at 224 to 229.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"model_information", 2, R, U32},
    {"firmware_version", 6, RW, U8},
    {"id", 7, RW, U8},
    {"baud_rate", 8, RW, U8},
    {"return_delay_time", 9, RW, U8},
    {"drive_mode", 10, RW, U8},
    {"operating_mode", 11, RW, U8},
    {"secondary_id", 12, RW, U8},
    {"protocol_type", 13, RW, U8},
    {"homing_offset", 20, RW, I32},
    {"moving_threshold", 24, RW, U32},
    {"temperature_limit", 31, RW, U8},
    {"max_voltage_limit", 32, RW, U16},
    {"min_voltage_limit", 34, RW, U16},
    {"pwm_limit", 36, RW, U16},
    {"current_limit", 38, RW, U16},
    {"torque_limit", 38, RW, U16},
    {"acceleration_limit", 40, RW, U32},
    {"moving_speed", 44, RW, U32},
    {"velocity_limit", 44, RW, U32},
    {"max_position_limit", 48, RW, I32, &conversion::kXl330Radians},
    {"min_position_limit", 52, RW, I32, &conversion::kXl330Radians},
    {"startup_configuration", 60, RW, U8},
    {"pwm_slope", 62, RW, U8},
    {"shutdown", 63, RW, U8},
    {"torque_enable", 64, RW, U8, &conversion::kFlag},
    {"led", 65, RW, U8},
    {"status_return_level", 68, RW, U8},
    {"registered_instruction", 69, RW, U8},
    {"hardware_error_status", 70, RW, U8},
    {"velocity_i_gain", 76, RW, U16},
    {"velocity_p_gain", 78, RW, U16},
    {"position_d_gain", 80, RW, U16},
    {"position_i_gain", 82, RW, U16},
    {"position_p_gain", 84, RW, U16},
    {"feedforward_2nd_gain", 88, RW, U16},
    {"feedforward_1st_gain", 90, RW, U16},
    {"bus_watchdog", 98, RW, U8},
    {"goal_pwm", 100, RW, U16},
    {"goal_current", 102, RW, I16},
    {"goal_velocity", 104, RW, I32},
    {"profile_acceleration", 108, RW, U32},
    {"profile_velocity", 112, RW, U32},
    {"goal_position", 116, RW, I32, &conversion::kXl330Radians},
    {"realtime_tick", 120, R, U16},
    {"moving", 122, R, U8},
    {"moving_status", 123, R, U8},
    {"present_pwm", 124, R, U16},
    {"present_current", 126, R, I16},
    {"present_velocity", 128, R, I32},
    {"present_position", 132, R, I32, &conversion::kXl330Radians},
    {"velocity_trajectory", 136, R, U32},
    {"position_trajectory", 140, R, U32},
    {"present_input_voltage", 144, R, U16},
    {"present_temperature", 146, R, U8},
    {"backup_ready", 147, R, U8},
    {"indirect_address_1", 168, RW, U16},
    {"indirect_address_2", 170, RW, U16},
    {"indirect_address_3", 172, RW, U16},
    {"indirect_address_4", 174, RW, U16},
    {"indirect_address_5", 176, RW, U16},
    {"indirect_address_6", 178, RW, U16},
    {"indirect_data_1", 224, RW, U8},
    {"indirect_data_2", 225, RW, U8},
    {"indirect_data_3", 226, RW, U8},
    {"indirect_data_4", 227, RW, U8},
    {"indirect_data_5", 228, RW, U8},
    {"indirect_data_6", 229, RW, U8},
};
// Holds the row count at 69, aliases counted separately, so an added or lost row is caught at
// compile time.
static_assert(std::size(kRegisters) == 69);

}  // namespace
}  // namespace tarvik::servo::dynamixel::xl330

namespace tarvik::servo {
// Registers the model under the class name given here, on Dynamixel 2.0 framing.
constexpr ModelDef models::xl330 =
    define_model<dynamixel::xl330::kRegisters>("Xl330PyController", Bus::DynamixelV2);
// Pins the generated method total; a table change that alters it fails compilation until this
// number is revised.
static_assert(models::xl330.method_count() == 273);
}  // namespace tarvik::servo

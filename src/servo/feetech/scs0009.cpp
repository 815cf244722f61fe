// SCS0009 servos: Feetech framing. The servo keeps its two-byte values high
// byte first: the converted methods exchange them that way (the conversions
// swap the bytes), while the plain registers and the raw twins travel low
// byte first like every other register.
#include "servo/conversion/shared.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech::scs0009 {
namespace {

using enum Access;
using enum Scalar;

constexpr Register kRegisters[] = {
    {"model", 3, R, U16},
    {"id", 5, RW, U8},
    {"baudrate", 6, RW, U8},
    {"return_delay_time", 7, RW, U8},
    {"response_status_level", 8, RW, U8},
    {"min_angle_limit", 9, RW, I16, &conversion::kScsRadians},
    {"max_angle_limit", 11, RW, I16, &conversion::kScsRadians},
    {"max_temperature_limit", 13, RW, U8},
    {"max_voltage_limit", 14, RW, U8},
    {"min_voltage_limit", 15, RW, U8},
    {"max_torque_limit", 16, RW, U16, &conversion::kScsTorquePercent},
    {"phase", 18, RW, U8},
    {"unloading_condition", 19, RW, U8},
    {"led_alarm_condition", 20, RW, U8},
    {"p_coefficient", 21, RW, U8},
    {"d_coefficient", 22, RW, U8},
    {"i_coefficient", 23, RW, U8},
    {"minimum_startup_force", 24, RW, U16, &conversion::kScsBigEndian},
    {"cw_dead_zone", 26, RW, U8},
    // Two names for the same byte.
    {"ccw_dead_zone", 27, RW, U8},
    {"hysteresis_loop", 27, RW, U8},
    {"protective_torque", 37, RW, U8},
    {"protection_time", 38, RW, U8},
    {"overload_torque", 39, RW, U8},
    {"torque_enable", 40, RW, U8},
    {"goal_position", 42, RW, I16, &conversion::kScsRadians},
    {"goal_time", 44, RW, U16, &conversion::kScsBigEndian},
    {"goal_speed", 46, RW, U16, &conversion::kScsSpeed},
    {"lock", 48, RW, U8, &conversion::kFlag},
    {"present_position", 56, R, I16, &conversion::kScsRadians},
    {"present_speed", 58, R, U16, &conversion::kScsSpeed},
    {"present_load", 60, R, U16, &conversion::kScsLoad},
    {"present_voltage", 62, R, U8},
    {"present_temperature", 63, R, U8},
    {"status", 65, R, U8},
    {"moving", 66, R, U8, &conversion::kFlag},
};
static_assert(std::size(kRegisters) == 36);

}  // namespace
}  // namespace tarvik::servo::feetech::scs0009

namespace tarvik::servo {
constexpr ModelDef models::scs0009 =
    define_model<feetech::scs0009::kRegisters>("Scs0009PyController", Bus::Feetech);
static_assert(models::scs0009.method_count() == 175);
}  // namespace tarvik::servo

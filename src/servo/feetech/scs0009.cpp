// SCS0009 servos: Feetech framing. The servo keeps its two-byte values high
// byte first: the converted methods exchange them that way (the conversions
// swap the bytes), while the plain registers and the raw twins travel low
// byte first like every other register.
#include "servo/boundary.hpp"
#include "servo/conversion/scs0009.hpp"
#include "servo/conversion/sts.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech::scs0009 {
namespace {

using enum Access;
using namespace kinds;

// Positions in radians, 300 degrees over 1024 codes.
constexpr Conversion kRadians =
    make_conversion<&conversion::scs_radians_to_raw, &conversion::scs_raw_to_radians>();
// Speeds in rad/s: 10-bit magnitude, direction in bit 15.
constexpr Conversion kSpeed =
    make_conversion<&conversion::scs_speed_to_raw, &conversion::scs_raw_to_speed>();
// The load as a signed count.
constexpr Conversion kLoad = make_read_conversion<&conversion::scs_raw_to_load>();
// The torque limit in percent, stored in tenths.
constexpr Conversion kTorquePercent = make_conversion<&conversion::scs_torque_percent_to_raw,
                                                     &conversion::scs_raw_to_torque_percent>();
// Plain 16-bit numbers stored high byte first.
constexpr Conversion kBigEndian =
    make_conversion<&conversion::swap_bytes, &conversion::swap_bytes>();
// One-byte flags as booleans.
constexpr Conversion kFlag = make_conversion<&conversion::bool_to_raw, &conversion::raw_to_bool>();

constexpr Register kRegisters[] = {
    {"model", 3, R, &u16},
    {"id", 5, RW, &u8},
    {"baudrate", 6, RW, &u8},
    {"return_delay_time", 7, RW, &u8},
    {"response_status_level", 8, RW, &u8},
    {"min_angle_limit", 9, RW, &i16, &kRadians},
    {"max_angle_limit", 11, RW, &i16, &kRadians},
    {"max_temperature_limit", 13, RW, &u8},
    {"max_voltage_limit", 14, RW, &u8},
    {"min_voltage_limit", 15, RW, &u8},
    {"max_torque_limit", 16, RW, &u16, &kTorquePercent},
    {"phase", 18, RW, &u8},
    {"unloading_condition", 19, RW, &u8},
    {"led_alarm_condition", 20, RW, &u8},
    {"p_coefficient", 21, RW, &u8},
    {"d_coefficient", 22, RW, &u8},
    {"i_coefficient", 23, RW, &u8},
    {"minimum_startup_force", 24, RW, &u16, &kBigEndian},
    {"cw_dead_zone", 26, RW, &u8},
    // Two names for the same byte.
    {"ccw_dead_zone", 27, RW, &u8},
    {"hysteresis_loop", 27, RW, &u8},
    {"protective_torque", 37, RW, &u8},
    {"protection_time", 38, RW, &u8},
    {"overload_torque", 39, RW, &u8},
    {"torque_enable", 40, RW, &u8},
    {"goal_position", 42, RW, &i16, &kRadians},
    {"goal_time", 44, RW, &u16, &kBigEndian},
    {"goal_speed", 46, RW, &u16, &kSpeed},
    {"lock", 48, RW, &u8, &kFlag},
    {"present_position", 56, R, &i16, &kRadians},
    {"present_speed", 58, R, &u16, &kSpeed},
    {"present_load", 60, R, &u16, &kLoad},
    {"present_voltage", 62, R, &u8},
    {"present_temperature", 63, R, &u8},
    {"status", 65, R, &u8},
    {"moving", 66, R, &u8, &kFlag},
};
static_assert(std::size(kRegisters) == 36);

constexpr ModelDef kModel{"Scs0009PyController", Bus::Feetech, kRegisters};
static_assert(kModel.method_count() == 175);

}  // namespace
}  // namespace tarvik::servo::feetech::scs0009

PyObject* tarvik::servo::scs0009_type() {
    return ControllerClass<feetech::scs0009::kModel>::type();
}

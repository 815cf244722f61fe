// The FOC board of the quorvel 3D actuator: Dynamixel 1.0, f32 registers per
// disk (top, middle, bottom), PID gain sets and per-disk positions.
#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel::quorvel3d_foc {
namespace {

using enum Access;
using enum Scalar;

// These aliases keep the rows short. A composite row shares its address with the rows of its own
// fields: velocity_pid and velocity_p_gain both start at 18, and goal_position at 59 is also where
// top_goal_position starts.
constexpr const ValueType& pid = FloatGainSet::type;
constexpr const ValueType& disk_f32 = DiskValue<kScalarType<F32>>::type;

// Each row is name, address, access and value type; none has a conversion. goal_position and
// present_position start at the address of their top row, and the middle and bottom rows follow
// four bytes apart.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"firmware_version", 6, R, U8},
    {"id", 7, RW, U8},
    {"system_check", 8, W, U8},
    {"voltage_limit", 10, RW, F32},
    {"velocity_pid", 18, RW, pid},
    {"velocity_p_gain", 18, RW, F32},
    {"velocity_i_gain", 22, RW, F32},
    {"velocity_d_gain", 26, RW, F32},
    {"velocity_out_ramp", 30, RW, F32},
    {"velocity_low_pass_filter", 34, RW, F32},
    {"angle_pid", 38, RW, pid},
    {"angle_p_gain", 38, RW, F32},
    {"angle_i_gain", 42, RW, F32},
    {"angle_d_gain", 46, RW, F32},
    {"top_current_phase_a", 47, R, F32},
    {"angle_velocity_limit", 50, RW, F32},
    {"top_current_phase_b", 51, R, F32},
    {"top_dc_current", 55, R, F32},
    {"torque_enable", 58, RW, U8},
    {"goal_position", 59, RW, disk_f32},
    {"top_goal_position", 59, RW, F32},
    {"middle_goal_position", 63, RW, F32},
    {"bottom_goal_position", 67, RW, F32},
    {"present_position", 71, RW, disk_f32},
    {"top_present_position", 71, RW, F32},
    {"middle_present_position", 75, RW, F32},
    {"bottom_present_position", 79, RW, F32},
    {"motors_drivers_states", 159, R, U8},
    {"top_present_hall", 160, R, F32},
    {"middle_present_hall", 164, R, F32},
    {"bottom_present_hall", 168, R, F32},
};

// Pins the row count so that a row added or lost shows up here.
static_assert(std::size(kRegisters) == 32);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel3d_foc

namespace tarvik::servo {
// Compiles only if every name is unique and every row's bytes end by the Dynamixel 1.0 last
// address, 0xFF. For example, bottom_present_hall at 168 plus 4 bytes ends at 172.
constexpr ModelDef models::quorvel3d_foc =
    define_model<quorvel::quorvel3d_foc::kRegisters>("Quorvel3dFocPyController", Bus::DynamixelV1);
// 7 fixed methods, plus 2 for each of the 9 read-only rows (18), 2 for the one write-only row (2)
// and 4 for each of the 22 read-write rows (88), gives 115.
static_assert(models::quorvel3d_foc.method_count() == 115);
}  // namespace tarvik::servo

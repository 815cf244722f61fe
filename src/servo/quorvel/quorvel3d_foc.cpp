// The FOC board of the quorvel 3D actuator: Dynamixel 1.0, f32 registers per
// disk (top, middle, bottom), PID gain sets and per-disk positions.
#include "servo/boundary.hpp"
#include "servo/composite.hpp"
#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel::quorvel3d_foc {
namespace {

using enum Access;
using namespace kinds;

PidClass pid_class;
constexpr const ValueKind& pid = FloatGainSet<pid_class>::kind;
constexpr const ValueKind& disk_f32 = DiskValue<kF32>::kind;

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 6, R, &u8},
    {"id", 7, RW, &u8},
    {"system_check", 8, W, &u8},
    {"voltage_limit", 10, RW, &f32},
    {"velocity_pid", 18, RW, &pid},
    {"velocity_p_gain", 18, RW, &f32},
    {"velocity_i_gain", 22, RW, &f32},
    {"velocity_d_gain", 26, RW, &f32},
    {"velocity_out_ramp", 30, RW, &f32},
    {"velocity_low_pass_filter", 34, RW, &f32},
    {"angle_pid", 38, RW, &pid},
    {"angle_p_gain", 38, RW, &f32},
    {"angle_i_gain", 42, RW, &f32},
    {"angle_d_gain", 46, RW, &f32},
    {"top_current_phase_a", 47, R, &f32},
    {"angle_velocity_limit", 50, RW, &f32},
    {"top_current_phase_b", 51, R, &f32},
    {"top_dc_current", 55, R, &f32},
    {"torque_enable", 58, RW, &u8},
    {"goal_position", 59, RW, &disk_f32},
    {"top_goal_position", 59, RW, &f32},
    {"middle_goal_position", 63, RW, &f32},
    {"bottom_goal_position", 67, RW, &f32},
    {"present_position", 71, RW, &disk_f32},
    {"top_present_position", 71, RW, &f32},
    {"middle_present_position", 75, RW, &f32},
    {"bottom_present_position", 79, RW, &f32},
    {"motors_drivers_states", 159, R, &u8},
    {"top_present_hall", 160, R, &f32},
    {"middle_present_hall", 164, R, &f32},
    {"bottom_present_hall", 168, R, &f32},
};

constexpr ModelDef kModel{"Quorvel3dFocPyController", Bus::DynamixelV1, kRegisters};
static_assert(std::size(kRegisters) == 32);
static_assert(kModel.method_count() == 115);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel3d_foc

PyObject* tarvik::servo::quorvel3d_foc_type() {
    return ControllerClass<quorvel::quorvel3d_foc::kModel>::type();
}

// The FOC board of the quorvel 2D actuator: Dynamixel 1.0, f32 registers,
// PID gain sets and IMU vectors.
#include "servo/boundary.hpp"
#include "servo/composite.hpp"
#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel::quorvel2d_foc {
namespace {

using enum Access;
using namespace kinds;

PidClass pid_class;
constexpr const ValueKind& pid = FloatGainSet<pid_class>::kind;

// Vec3d: x, y, z as f32; read-only, so no member is ever taken from Python.
constexpr Scalar kVecFields[] = {Scalar::F32, Scalar::F32, Scalar::F32};
constexpr RawType kVecRaw{"Vec3d", kVecFields};
constexpr Shape kFloat = leaf(Scalar::F32);
constexpr Member kVecMembers[] = {{"x", &kFloat}, {"y", &kFloat}, {"z", &kFloat}};
constexpr Shape kVecShape = record(kVecMembers);
constexpr ValueKind vec3d = composite_kind(kVecRaw, kVecShape);

constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 6, R, &u8},
    {"id", 7, RW, &u8},
    {"system_check", 8, W, &u8},
    {"voltage_limit", 10, RW, &f32},
    {"intensity_limit", 14, RW, &f32},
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
    {"angle_velocity_limit", 50, RW, &f32},
    {"temperature_limit", 54, RW, &f32},
    {"torque_enable", 58, RW, &u8},
    {"ring_sensor_goal_position", 59, RW, &f32},
    {"center_sensor_goal_position", 63, RW, &f32},
    {"sensor_ring_present_position", 67, R, &f32},
    {"sensor_center_present_position", 71, R, &f32},
    {"motor_a_goal_position", 75, RW, &f32},
    {"motor_b_goal_position", 79, RW, &f32},
    {"motor_a_present_position", 83, R, &f32},
    {"motor_b_present_position", 87, R, &f32},
    {"motor_a_present_velocity", 91, R, &f32},
    {"motor_b_present_velocity", 95, R, &f32},
    {"motor_a_present_load", 99, R, &f32},
    {"motor_b_present_load", 103, R, &f32},
    {"motor_a_present_temperature", 107, R, &f32},
    {"motor_b_present_temperature", 111, R, &f32},
    {"imu_acc", 119, R, &vec3d},
    {"imu_acc_x", 119, R, &f32},
    {"imu_acc_y", 123, R, &f32},
    {"imu_acc_z", 127, R, &f32},
    {"imu_gyro", 131, R, &vec3d},
    {"imu_gyro_x", 131, R, &f32},
    {"imu_gyro_y", 135, R, &f32},
    {"imu_gyro_z", 139, R, &f32},
    {"imu_temperature", 143, R, &f32},
    {"motor_a_current_phase_u", 143, R, &f32},
    {"motor_a_current_phase_v", 147, R, &f32},
    {"motor_a_current_phase_w", 151, R, &f32},
    {"motor_a_dc_current", 155, R, &f32},
    {"debug_float_1", 159, RW, &f32},
    {"motors_drivers_states", 159, R, &u8},
    {"debug_float_2", 163, RW, &f32},
    {"debug_float_3", 167, RW, &f32},
};

constexpr ModelDef kModel{"Quorvel2dFocPyController", Bus::DynamixelV1, kRegisters};
static_assert(kModel.method_count() == 153);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel2d_foc

PyObject* tarvik::servo::quorvel2d_foc_type() {
    return ControllerClass<quorvel::quorvel2d_foc::kModel>::type();
}

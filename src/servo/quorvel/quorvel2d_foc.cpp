// The FOC board of the quorvel 2D actuator: Dynamixel 1.0, f32 registers,
// PID gain sets and IMU vectors.
#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel::quorvel2d_foc {
namespace {

using enum Access;
using enum Scalar;

// Each f32 gain travels as a U32 bit pattern inside an object of this model's Pid class, so a Pid
// read through another model's class is refused when written here.
constexpr const ValueType& pid = FloatGainSet::type;

// Vec3d: x, y, z as f32; read-only, so no member is ever taken from Python.
constexpr Scalar kVecFields[] = {F32, F32, F32};
constexpr RawType kVecRaw{"Vec3d", kVecFields};
// Each member reuses the plain f32 leaf shape, so a Vec3d consumes its three fields in member
// order: x, y, z.
constexpr const Shape* kFloat = kScalarType<F32>.shape;
constexpr Member kVecMembers[] = {{"x", kFloat}, {"y", kFloat}, {"z", kFloat}};
constexpr Shape kVecShape = record(kVecMembers);
constexpr ValueType vec3d{kVecRaw, kVecShape};

// Several rows cover the same bytes. velocity_pid at 18 spans the three 4-byte fields that
// velocity_p_gain, velocity_i_gain and velocity_d_gain cover at 18, 22 and 26. angle_pid does the
// same at 38, and imu_acc and imu_gyro at 119 and 131. This lets a gain set or vector be moved as
// one value or one component at a time.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, U16},
    {"firmware_version", 6, R, U8},
    {"id", 7, RW, U8},
    {"system_check", 8, W, U8},
    {"voltage_limit", 10, RW, F32},
    {"intensity_limit", 14, RW, F32},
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
    {"angle_velocity_limit", 50, RW, F32},
    {"temperature_limit", 54, RW, F32},
    {"torque_enable", 58, RW, U8},
    {"ring_sensor_goal_position", 59, RW, F32},
    {"center_sensor_goal_position", 63, RW, F32},
    {"sensor_ring_present_position", 67, R, F32},
    {"sensor_center_present_position", 71, R, F32},
    {"motor_a_goal_position", 75, RW, F32},
    {"motor_b_goal_position", 79, RW, F32},
    {"motor_a_present_position", 83, R, F32},
    {"motor_b_present_position", 87, R, F32},
    {"motor_a_present_velocity", 91, R, F32},
    {"motor_b_present_velocity", 95, R, F32},
    {"motor_a_present_load", 99, R, F32},
    {"motor_b_present_load", 103, R, F32},
    {"motor_a_present_temperature", 107, R, F32},
    {"motor_b_present_temperature", 111, R, F32},
    {"imu_acc", 119, R, vec3d},
    {"imu_acc_x", 119, R, F32},
    {"imu_acc_y", 123, R, F32},
    {"imu_acc_z", 127, R, F32},
    {"imu_gyro", 131, R, vec3d},
    {"imu_gyro_x", 131, R, F32},
    {"imu_gyro_y", 135, R, F32},
    {"imu_gyro_z", 139, R, F32},
    {"imu_temperature", 143, R, F32},
    {"motor_a_current_phase_u", 143, R, F32},
    {"motor_a_current_phase_v", 147, R, F32},
    {"motor_a_current_phase_w", 151, R, F32},
    {"motor_a_dc_current", 155, R, F32},
    {"debug_float_1", 159, RW, F32},
    {"motors_drivers_states", 159, R, U8},
    {"debug_float_2", 163, RW, F32},
    {"debug_float_3", 167, RW, F32},
};

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel2d_foc

namespace tarvik::servo {
constexpr ModelDef models::quorvel2d_foc =
    define_model<quorvel::quorvel2d_foc::kRegisters>("Quorvel2dFocPyController", Bus::DynamixelV1);
// 153 is 7 fixed methods, plus four for each of the 23 RW rows, two for the single W row and two
// for each of the 26 R rows, with no raw twins added.
static_assert(models::quorvel2d_foc.method_count() == 153);
}  // namespace tarvik::servo

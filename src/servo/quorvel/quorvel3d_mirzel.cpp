// The mirzel board of the quorvel 3D actuator: Dynamixel 1.0, registers that
// hold one value per motor (top, middle, bottom), gain pairs, the index
// sensor and the full state.
#include "servo/boundary.hpp"
#include "servo/composite.hpp"
#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel::quorvel3d_mirzel {
namespace {

using enum Access;
using namespace kinds;

PidClass pid_class;
using Gains = GainPair<pid_class>;
using MotorF32 = MotorTriple<kF32>;
constexpr const ValueKind& motor_f32 = MotorF32::kind;
constexpr const ValueKind& motor_i16 = MotorTriple<kI16>::kind;
constexpr const ValueKind& motor_bool = MotorTriple<kBool>::kind;
constexpr const ValueKind& motor_u8 = MotorTriple<kU8>::kind;
constexpr const ValueKind& motor_pid = MotorTriple<Gains::element>::kind;
constexpr const ValueKind& full_state = PositionSpeedLoad<MotorF32>::kind;

// The addresses are the board's register numbers: rows may be wider than the
// distance to the next address, and every method sends its own address and width.
constexpr Register kRegisters[] = {
    {"model_number", 0, R, &u16},
    {"firmware_version", 6, R, &u8},
    {"id", 7, RW, &u8},
    {"velocity_limit", 10, RW, &motor_f32},
    {"velocity_limit_max", 12, RW, &motor_f32},
    {"torque_flux_limit", 14, RW, &motor_f32},
    {"torque_flux_limit_max", 16, RW, &motor_f32},
    {"uq_ud_limit", 18, RW, &motor_i16},
    {"flux_pid", 20, RW, &motor_pid},
    {"torque_pid", 24, RW, &motor_pid},
    {"velocity_pid", 28, RW, &motor_pid},
    {"position_pid", 32, RW, &motor_pid},
    {"torque_enable", 40, RW, &motor_bool},
    {"current_position", 50, R, &motor_f32},
    {"current_velocity", 51, R, &motor_f32},
    {"current_torque", 52, R, &motor_f32},
    {"board_state", 80, RW, &u8},
    {"axis_sensor", 90, R, &motor_f32},
    {"index_sensor", 99, R, &motor_u8},
    {"full_state", 100, R, &full_state},
};

constexpr ModelDef kModel{"Quorvel3dMirzelPyController", Bus::DynamixelV1, kRegisters};
static_assert(std::size(kRegisters) == 20);
static_assert(kModel.method_count() == 71);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel3d_mirzel

PyObject* tarvik::servo::quorvel3d_mirzel_type() {
    return ControllerClass<quorvel::quorvel3d_mirzel::kModel>::type();
}

// The mirzel board of the quorvel 2D actuator: Dynamixel 1.0, registers that
// hold one value per motor (motor_a, motor_b), gain pairs and the full state.
#include "servo/quorvel/mirzel.hpp"

namespace tarvik::servo::quorvel::quorvel2d_mirzel {
namespace {

using Layout = MirzelLayout<MotorPair>;
static_assert(std::size(Layout::registers) == 19);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel2d_mirzel

namespace tarvik::servo {
constexpr ModelDef models::quorvel2d_mirzel =
    define_model<quorvel::quorvel2d_mirzel::Layout::registers>("Quorvel2dMirzelPyController",
                                                                Bus::DynamixelV1);
static_assert(models::quorvel2d_mirzel.method_count() == 69);
}  // namespace tarvik::servo

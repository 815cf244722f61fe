// The mirzel board of the quorvel 2D actuator: Dynamixel 1.0, registers that
// hold one value per motor (motor_a, motor_b), gain pairs and the full state.
#include "servo/models.hpp"
#include "servo/quorvel/mirzel.hpp"

namespace tarvik::servo::quorvel::quorvel2d_mirzel {
namespace {

PidClass pid_class;
using Layout = MirzelLayout<MotorPair, pid_class>;

constexpr ModelDef kModel{"Quorvel2dMirzelPyController", Bus::DynamixelV1, Layout::registers};
static_assert(std::size(Layout::registers) == 19);
static_assert(kModel.method_count() == 69);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel2d_mirzel

PyObject* tarvik::servo::quorvel2d_mirzel_type() {
    return ControllerClass<quorvel::quorvel2d_mirzel::kModel>::type();
}

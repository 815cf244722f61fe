// The mirzel board of the quorvel 3D actuator: Dynamixel 1.0, registers that
// hold one value per motor (top, middle, bottom), gain pairs, the index
// sensor and the full state.
#include "servo/models.hpp"
#include "servo/quorvel/mirzel.hpp"

namespace tarvik::servo::quorvel::quorvel3d_mirzel {
namespace {

PidClass pid_class;
using Layout = MirzelLayout<MotorTriple, pid_class>;

constexpr Register kIndexSensor[] = {{"index_sensor", 99, Access::R, &Layout::u8}};
constexpr auto kRegisters = with_rows(Layout::registers, kIndexSensor);

constexpr ModelDef kModel{"Quorvel3dMirzelPyController", Bus::DynamixelV1, kRegisters};
static_assert(std::size(kRegisters) == 20);
static_assert(kModel.method_count() == 71);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel3d_mirzel

PyObject* tarvik::servo::quorvel3d_mirzel_type() {
    return ControllerClass<quorvel::quorvel3d_mirzel::kModel>::type();
}

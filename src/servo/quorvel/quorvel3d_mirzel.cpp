// The mirzel board of the quorvel 3D actuator: Dynamixel 1.0, registers that
// hold one value per motor (top, middle, bottom), gain pairs, the index
// sensor and the full state.
#include "servo/quorvel/mirzel.hpp"

namespace tarvik::servo::quorvel::quorvel3d_mirzel {
namespace {

using Layout = MirzelLayout<MotorTriple>;

constexpr Register kIndexSensor[] = {{"index_sensor", 99, Access::R, Layout::motor_u8}};
constexpr auto kRegisters = with_rows(Layout::registers, kIndexSensor);
static_assert(std::size(kRegisters) == 20);

}  // namespace
}  // namespace tarvik::servo::quorvel::quorvel3d_mirzel

namespace tarvik::servo {
constexpr ModelDef models::quorvel3d_mirzel =
    define_model<quorvel::quorvel3d_mirzel::kRegisters>("Quorvel3dMirzelPyController",
                                                         Bus::DynamixelV1);
static_assert(models::quorvel3d_mirzel.method_count() == 71);
}  // namespace tarvik::servo

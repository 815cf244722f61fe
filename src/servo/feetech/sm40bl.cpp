// SM40BL servos: Feetech framing, the STS-family table plus the two
// firmware-version registers.
#include "servo/feetech/sts_family.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech::sm40bl {
namespace {

constexpr auto kRegisters = with_rows(kStsFamilyRegisters, kStsFirmwareVersionRows);
static_assert(kRegisters.size() == 48);

constexpr ModelDef kModel{"Sm40BlPyController", Bus::Feetech, kRegisters};
static_assert(kModel.method_count() == 213);

}  // namespace
}  // namespace tarvik::servo::feetech::sm40bl

PyObject* tarvik::servo::sm40bl_type() {
    return ControllerClass<feetech::sm40bl::kModel>::type();
}

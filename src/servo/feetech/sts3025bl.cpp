// STS3025BL servos: Feetech framing, the STS-family table plus the two
// firmware-version registers.
#include "servo/feetech/sts_family.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech::sts3025bl {
namespace {

constexpr auto kRegisters = with_rows(kStsFamilyRegisters, kStsFirmwareVersionRows);
static_assert(kRegisters.size() == 48);

constexpr ModelDef kModel{"Sts3025BlPyController", Bus::Feetech, kRegisters};
static_assert(kModel.method_count() == 213);

}  // namespace
}  // namespace tarvik::servo::feetech::sts3025bl

PyObject* tarvik::servo::sts3025bl_type() {
    return ControllerClass<feetech::sts3025bl::kModel>::type();
}

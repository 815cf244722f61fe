// STS3215 servos: Feetech framing, the STS-family table as it is.
#include "servo/feetech/sts_family.hpp"
#include "servo/models.hpp"

namespace tarvik::servo::feetech::sts3215 {
namespace {

constexpr ModelDef kModel{"Sts3215PyController", Bus::Feetech, kStsFamilyRegisters};
static_assert(kModel.method_count() == 209);

}  // namespace
}  // namespace tarvik::servo::feetech::sts3215

PyObject* tarvik::servo::sts3215_type() {
    return ControllerClass<feetech::sts3215::kModel>::type();
}

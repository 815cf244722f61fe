// STS3025BL servos: Feetech framing, the STS-family table plus the two
// firmware-version registers.
#include "servo/feetech/sts_family.hpp"

namespace tarvik::servo::feetech::sts3025bl {
namespace {

constexpr auto kRegisters = with_rows(kStsFamilyRegisters, kStsFirmwareVersionRows);
static_assert(kRegisters.size() == 48);

}  // namespace
}  // namespace tarvik::servo::feetech::sts3025bl

namespace tarvik::servo {
constexpr ModelDef models::sts3025bl =
    define_model<feetech::sts3025bl::kRegisters>("Sts3025BlPyController", Bus::Feetech);
static_assert(models::sts3025bl.method_count() == 213);
}  // namespace tarvik::servo

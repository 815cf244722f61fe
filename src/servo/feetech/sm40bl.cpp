// SM40BL servos: Feetech framing, the STS-family table plus the two
// firmware-version registers.
#include "servo/feetech/sts_family.hpp"

namespace tarvik::servo::feetech::sm40bl {
namespace {

constexpr auto kRegisters = with_rows(kStsFamilyRegisters, kStsFirmwareVersionRows);
static_assert(kRegisters.size() == 48);

}  // namespace
}  // namespace tarvik::servo::feetech::sm40bl

namespace tarvik::servo {
constexpr ModelDef models::sm40bl =
    define_model<feetech::sm40bl::kRegisters>("Sm40BlPyController", Bus::Feetech);
static_assert(models::sm40bl.method_count() == 213);
}  // namespace tarvik::servo

// STS3215 servos: Feetech framing, the STS-family table as it is.
#include "servo/feetech/sts_family.hpp"

namespace tarvik::servo {
constexpr ModelDef models::sts3215 =
    define_model<feetech::kStsFamilyRegisters>("Sts3215PyController", Bus::Feetech);
static_assert(models::sts3215.method_count() == 209);
}  // namespace tarvik::servo

// Register tables that must not compile, one per REJECTED_CASE, and with
// REJECTED_CASE 0 a table that must: the build checks each (CMakeLists.txt)
// for the compiler's message.
#include "servo/conversion/shared.hpp"
#include "servo/table/model.hpp"

namespace tarvik::servo {
namespace {

using enum Access;
using enum Scalar;

constexpr Conversion kStepCount = make_read_conversion<&conversion::raw_to_step_count>();

constexpr Register kRegisters[] = {
    {"id", 3, RW, U8},
    {"goal_position", 30, RW, I16, &conversion::kRadiansI16},
    {"present_position", 36, R, U16, &kStepCount},
#if REJECTED_CASE == 1
    {"id", 40, RW, U8},  // named twice
#elif REJECTED_CASE == 2
    {"raw_goal_position", 40, RW, U16},  // the raw twin's name
#elif REJECTED_CASE == 3
    {"raw_data", 40, RW, U8},  // the fixed raw methods' name
#elif REJECTED_CASE == 4
    {"position_limit", 40, RW, U16, &kStepCount},  // written through a read-only conversion
#endif
};

constexpr ModelDef kModel = define_model<kRegisters>("TrialPyController", Bus::DynamixelV2);

}  // namespace
}  // namespace tarvik::servo

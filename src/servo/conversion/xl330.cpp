/*
 * Applies the shared 4096-step rule of sts.cpp to 32-bit registers; only the saturation bounds
 * differ from the i16 version.
 */
#include "servo/conversion/xl330.hpp"

#include <limits>

#include "servo/conversion/conversion.hpp"
#include "servo/conversion/sts.hpp"

namespace tarvik::servo::conversion {

namespace {
constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();
}  // namespace

double raw_i32_to_radians(std::int32_t raw) { return steps_to_radians(raw); }

// Example: 0 rad gives step 2048.
std::int32_t radians_to_raw_i32(double radians) {
    return static_cast<std::int32_t>(saturating_trunc(radians_to_steps(radians), kI32Min, kI32Max));
}

}  // namespace tarvik::servo::conversion

// Unit conversions of the register values.
#pragma once

#include <cstdint>

#include "core/error.hpp"
#include "serial/serial_link.hpp"

namespace tarvik::servo::conversion {

// A constructor's timeout in seconds (already narrowed to a 32-bit float) as
// a duration rounded to the nearest nanosecond, ties to even. Negative values
// (but -0.0), NaN and values of 2^64 seconds or more are refused.
Result<serial::Duration> timeout_to_duration(float seconds);

// AX: 300 degrees over 1024 steps, step 512 at 0 rad. The order of the
// floating-point operations is part of the rule.
double ax_raw_to_radians(std::uint16_t raw);
// Saturating: NaN and values below the range give 0, values above 65535.
std::uint16_t ax_radians_to_raw(double radians);

// A float truncated toward zero and saturated to [lo, hi]; NaN gives 0.
std::int64_t saturating_trunc(double x, std::int64_t lo, std::int64_t hi);

}  // namespace tarvik::servo::conversion

// A controller's timeout, as the constructor takes it, turned into the
// port's duration.
#pragma once

#include "core/error.hpp"
#include "serial/serial_link.hpp"

namespace tarvik::servo::conversion {

// A constructor's timeout in seconds (already narrowed to a 32-bit float) as
// a duration rounded to the nearest nanosecond, ties to even. Negative values
// (but -0.0), NaN and values of 2^64 seconds or more are refused.
Result<serial::Duration> timeout_to_duration(float seconds);

}  // namespace tarvik::servo::conversion

// What the unit conversions share: a float made into an integer code.
#pragma once

#include <cstdint>

namespace tarvik::servo::conversion {

// A float truncated toward zero and saturated to [lo, hi]; NaN gives 0.
std::int64_t saturating_trunc(double x, std::int64_t lo, std::int64_t hi);

}  // namespace tarvik::servo::conversion

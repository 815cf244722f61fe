// What the unit conversions share: a float made into an integer code.
#pragma once

#include <cstdint>

namespace tarvik::servo::conversion {

// A float truncated toward zero and saturated to [lo, hi]. A NaN gives 0,
// though no write gets this far with one: a register refuses it before its
// conversion runs (Register::to_raw).
std::int64_t saturating_trunc(double x, std::int64_t lo, std::int64_t hi);

}  // namespace tarvik::servo::conversion

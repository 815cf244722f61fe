// XL-330 positions: signed 32-bit counts, 4096 per turn, count 2048 at 0 rad,
// by the 4096-step rule of sts.hpp (steps_to_radians, radians_to_steps).
#pragma once

#include <cstdint>

namespace tarvik::servo::conversion {

// ((raw * 2pi) * 2^-12) + -pi, every step in double precision. Exact for
// every count; no wrap to one turn.
double raw_i32_to_radians(std::int32_t raw);

// ((v + pi) * 4096) / 2pi, truncated toward zero and saturated to the i32
// range. Never refuses a value; a NaN gives 0 (writes refuse it before
// converting).
std::int32_t radians_to_raw_i32(double radians);

}  // namespace tarvik::servo::conversion

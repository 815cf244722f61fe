// AX positions: 300 degrees over 1024 steps, step 512 at 0 rad. The order of
// the floating-point operations is part of the rule.
#pragma once

#include <cstdint>

namespace tarvik::servo::conversion {

double ax_raw_to_radians(std::uint16_t raw);
// Saturating: values below the range give 0, values above 65535. A NaN
// gives 0 (writes refuse it before converting).
std::uint16_t ax_radians_to_raw(double radians);

}  // namespace tarvik::servo::conversion

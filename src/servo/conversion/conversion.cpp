/*
 * Makes the bounded integer code that the unit conversions share out of a float.
 */
#include "servo/conversion/conversion.hpp"

#include <cmath>

namespace tarvik::servo::conversion {

std::int64_t saturating_trunc(double x, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(x)) return 0;
    // The bounds are compared as doubles before any cast, so the cast only sees in-range values;
    // with hi 65535, 70000.5 gives 65535.
    if (x <= static_cast<double>(lo)) return lo;
    if (x >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(x);
}

}  // namespace tarvik::servo::conversion

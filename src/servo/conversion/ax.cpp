/*
 * Converts AX position codes to radians and back, with 1024 steps over 300 degrees and step 512 at
 * 0 rad.
 */
#include "servo/conversion/ax.hpp"

#include "servo/conversion/conversion.hpp"

namespace tarvik::servo::conversion {

namespace {
constexpr double kAxSpan = 5.235987755982989;     // 300 degrees
constexpr double kAxHalfSpan = 2.6179938779914944;
}  // namespace

// Example: raw 512 gives 512 * span / 1024 = half the span, minus half the span = 0 rad.
double ax_raw_to_radians(std::uint16_t raw) {
    double r = static_cast<double>(raw);
    r = r * kAxSpan;
    r = r * 0.0009765625;
    return r + -kAxHalfSpan;
}

// Example: 0 rad gives half the span * 1024 / span = 512.
std::uint16_t ax_radians_to_raw(double radians) {
    double x = radians + kAxHalfSpan;
    x = x * 1024.0;
    x = x / kAxSpan;
    return static_cast<std::uint16_t>(saturating_trunc(x, 0, 65535));
}

}  // namespace tarvik::servo::conversion

/*
 * Converts STS-family register codes to and from SI units: position steps to radians, a
 * sign-at-bit-11 code for offsets and limits, a 15-bit speed magnitude with its sign in bit 15,
 * and sign-and-magnitude reads. The i16 wrappers here and the i32 ones in xl330.cpp reuse the two
 * step functions, so changing their arithmetic moves every 4096-step register at once.
 */
#include "servo/conversion/sts.hpp"

#include <cmath>
#include <limits>

#include "servo/conversion/conversion.hpp"

namespace tarvik::servo::conversion {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Exactly 2^-12, so this multiply gives the same bits as dividing by 4096.
constexpr double kInv4096 = 0.000244140625;
constexpr double kStepsPerTurn = 4096.0;
constexpr double kSpeedUnitsPerTurn = 4095.0;
constexpr double kMaxSpeedUnits = 32767.0;

constexpr std::int32_t kOffsetLimit = 4095;
constexpr std::uint16_t kOffsetSign = 0x800;
}  // namespace

// Step 2048 gives (2048 * 2pi) * 2^-12 - pi = 0; step 0 gives -pi.
double steps_to_radians(double steps) {
    double r = steps * kTwoPi;
    r = r * kInv4096;
    return r + -kPi;
}

double radians_to_steps(double radians) {
    double t = radians + kPi;
    t = t * kStepsPerTurn;
    return t / kTwoPi;  // a real division: a multiplier differs near whole steps
}

double raw_i16_to_radians(std::int16_t raw) { return steps_to_radians(raw); }

std::int16_t radians_to_raw_i16(double radians) {
    return static_cast<std::int16_t>(saturating_trunc(radians_to_steps(radians), -32768, 32767));
}

std::int32_t raw_to_step_count(std::uint16_t raw) { return raw & 0x0FFF; }

Result<std::uint16_t> offset_to_raw(std::int32_t value) {
    if (value < -kOffsetLimit || value > kOffsetLimit)
        return ConversionRangeError{"offset", value, -kOffsetLimit, kOffsetLimit};
    const auto m = static_cast<std::uint16_t>(value < 0 ? -value : value);
    const std::uint16_t sign = value < 0 ? kOffsetSign : 0;
    // Example: -3000 has magnitude 0xBB8; its low bits 0x3B8, the sign 0x800 and its bit 11 moved
    // up to 0x1000 give 0x1BB8.
    return static_cast<std::uint16_t>((m & 0x7FF) | sign | ((m & 0x800) << 1));
}

std::int32_t raw_to_offset(std::uint16_t raw) {
    if (raw >= 0x2000) return raw & 0x0FFF;
    const std::int32_t magnitude = (raw & 0x7FF) | ((raw & 0x1000) >> 1);
    return (raw & kOffsetSign) != 0 ? -magnitude : magnitude;
}

Result<std::uint16_t> goal_speed_to_raw(double radians_per_second) {
    double m = std::fabs(radians_per_second) * kSpeedUnitsPerTurn;
    m = m / kTwoPi;
    if (!(m <= kMaxSpeedUnits)) {  // also NaN and infinity
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        return ConversionRangeError{"goal_speed", saturating_trunc(m, 0, kMax), -32767, 32767};
    }
    auto raw = static_cast<std::uint16_t>(m);
    // The sign comes from the input, not from raw: -0.0 gets none, while a small negative speed
    // that truncates to 0 units still gives 0x8000.
    if (radians_per_second < 0.0) raw |= 0x8000;
    return raw;
}

double raw_to_goal_speed(std::uint16_t raw) {
    double x = static_cast<double>(raw & 0x7FFF);
    if ((raw & 0x8000) != 0) x = -x;
    x = x * kTwoPi;
    return x / kSpeedUnitsPerTurn;
}

std::int32_t sign_magnitude_to_int(std::uint16_t raw, unsigned sign_bit) {
    const std::int32_t magnitude = raw & ((1u << sign_bit) - 1);
    // Example with sign_bit 10: raw 0x0464 keeps 0x064 = 100 and, with bit 10 set, gives -100.
    return (raw >> sign_bit) & 1u ? -magnitude : magnitude;
}

}  // namespace tarvik::servo::conversion

/*
 * Converts a float number of seconds into whole seconds and nanoseconds without floating-point
 * arithmetic. The float is split into an exact integer mantissa and a power-of-two exponent, and
 * the fraction is then scaled and rounded in 128-bit integers.
 */
#include "servo/conversion/timeout.hpp"

#include <bit>
#include <cmath>

namespace tarvik::servo::conversion {

Result<serial::Duration> timeout_to_duration(float seconds) {
    if (std::isnan(seconds)) return InternalFailure{"Invalid timeout: not a number"};
    if (seconds < 0.0f) return InternalFailure{"Invalid timeout: negative duration"};
    if (seconds >= 18446744073709551616.0f)
        return InternalFailure{"Invalid timeout: too big for a duration"};
    if (seconds == 0.0f) return serial::Duration{};

    // seconds = mantissa * 2^exponent, exactly.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(seconds);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int exponent;
    if (biased == 0) {
        exponent = -149;
    } else {
        mantissa |= 0x800000;
        // Normal floats get their implicit leading bit; 150 is the bias 127 plus the 23 mantissa
        // bits.
        exponent = biased - 150;
    }
    // Integral seconds; the 2^64 check above keeps this shift within 64 bits.
    if (exponent >= 0) return serial::Duration{mantissa << exponent, 0};

    const int shift = -exponent;
    using u128 = unsigned __int128;
    const u128 m = mantissa;
    const std::uint64_t whole = shift >= 64 ? 0 : static_cast<std::uint64_t>(m >> shift);
    const u128 frac = shift >= 64 ? m : (m & ((u128{1} << shift) - 1));
    // Nanoseconds = frac * 1e9 / 2^shift, rounded half to even.
    const u128 scaled = frac * 1'000'000'000u;
    std::uint64_t nanos;
    if (shift >= 127) {
        nanos = 0;  // far below half a nanosecond
    } else {
        // Example 0.5f: mantissa 2^23, shift 24, whole 0, scaled 2^23 * 1e9, q 500000000 and r 0,
        // so 500000000 ns.
        const u128 q = scaled >> shift;
        const u128 r = scaled & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        nanos = static_cast<std::uint64_t>(q);
        if (r > half || (r == half && (nanos & 1))) ++nanos;
    }
    // Rounding up can reach a full second, which carries into the seconds.
    if (nanos == 1'000'000'000u) return serial::Duration{whole + 1, 0};
    return serial::Duration{whole, static_cast<std::uint32_t>(nanos)};
}

}  // namespace tarvik::servo::conversion

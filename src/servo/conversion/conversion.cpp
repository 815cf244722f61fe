#include "servo/conversion/conversion.hpp"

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
        exponent = biased - 150;
    }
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
        const u128 q = scaled >> shift;
        const u128 r = scaled & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        nanos = static_cast<std::uint64_t>(q);
        if (r > half || (r == half && (nanos & 1))) ++nanos;
    }
    if (nanos == 1'000'000'000u) return serial::Duration{whole + 1, 0};
    return serial::Duration{whole, static_cast<std::uint32_t>(nanos)};
}

std::int64_t saturating_trunc(double x, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(lo)) return lo;
    if (x >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(x);
}

namespace {
constexpr double kAxSpan = 5.235987755982989;     // 300 degrees
constexpr double kAxHalfSpan = 2.6179938779914944;
}  // namespace

double ax_raw_to_radians(std::uint16_t raw) {
    double r = static_cast<double>(raw);
    r = r * kAxSpan;
    r = r * 0.0009765625;
    return r + -kAxHalfSpan;
}

std::uint16_t ax_radians_to_raw(double radians) {
    double x = radians + kAxHalfSpan;
    x = x * 1024.0;
    x = x / kAxSpan;
    return static_cast<std::uint16_t>(saturating_trunc(x, 0, 65535));
}

}  // namespace tarvik::servo::conversion

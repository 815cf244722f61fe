/*
 * Converts SCS0009 raw register words to physical units and back. Each function exchanges the
 * word's bytes first, because the servo stores values high byte first. Positions use a 10-bit code
 * centred at 511. Speeds and loads keep a 10-bit magnitude with a sign threshold. Torque is stored
 * in tenths of a percent.
 */
#include "servo/conversion/scs0009.hpp"

#include "servo/conversion/conversion.hpp"

namespace tarvik::servo::conversion {

namespace {
constexpr double kSpan = 5.235987755982989;  // 300 degrees
constexpr double kInv1024 = 0.0009765625;
constexpr double kCodesPerSpan = 1024.0;
constexpr double kCentre = 511.0;
constexpr std::int32_t kCentreCode = 511;
constexpr std::int64_t kMaxCode = 1023;  // the 10 bits the servo keeps

constexpr double kSpeedStep = kSpan / 1024.0;  // exact: a power of two
static_assert(kSpeedStep == 0.0051132692929521375);
constexpr std::uint16_t kMagnitude = 0x03FF;
constexpr std::uint16_t kFirstNegativeSpeed = 0x8001;
constexpr std::uint16_t kFirstNegativeLoad = 0x0401;

constexpr double kTenth = 0.1;
constexpr std::int64_t kMaxPercent = 100;
}  // namespace

double scs_raw_to_radians(std::int16_t raw) {
    // After the swap, only the low 10 bits count; framework word 0xFF01 swaps to 0x01FF = 511,
    // which gives 0 rad.
    const std::int32_t code = swap_bytes(static_cast<std::uint16_t>(raw)) & kMagnitude;
    const double d = static_cast<double>(code - kCentreCode);
    return (d * kSpan) * kInv1024;
}

std::int16_t scs_radians_to_raw(double radians) {
    double t = radians * kCodesPerSpan;
    t = t / kSpan;
    t = t + kCentre;
    // Saturating to 1023 keeps the code within the servo's 10 bits.
    const auto code = static_cast<std::uint16_t>(saturating_trunc(t, 0, kMaxCode));
    return static_cast<std::int16_t>(swap_bytes(code));
}

double scs_raw_to_speed(std::uint16_t raw) {
    const std::uint16_t value = swap_bytes(raw);
    const double magnitude = static_cast<double>(value & kMagnitude);
    // Example: a swapped value of 0x8005 gives -5 steps; 0x8000 has magnitude 0 and reads as 0.
    return magnitude * (value >= kFirstNegativeSpeed ? -kSpeedStep : kSpeedStep);
}

std::uint16_t scs_speed_to_raw(double radians_per_second) {
    const double count = radians_per_second / kSpeedStep;  // a division, not a product
    // Negative speeds saturate to 0, since the lower bound is 0.
    return swap_bytes(static_cast<std::uint16_t>(saturating_trunc(count, 0, kMagnitude)));
}

std::int32_t scs_raw_to_load(std::uint16_t raw) {
    const std::uint16_t value = swap_bytes(raw);
    const std::int32_t magnitude = value & kMagnitude;
    // Example: 0x0405 gives -5; 0x0400 masks to magnitude 0.
    return value >= kFirstNegativeLoad ? -magnitude : magnitude;
}

double scs_raw_to_torque_percent(std::uint16_t raw) {
    return static_cast<double>(swap_bytes(raw)) * kTenth;
}

std::uint16_t scs_torque_percent_to_raw(double percent) {
    // Example: 55.7 truncates to 55 and is stored as 550, which is then byte-swapped.
    const auto whole = saturating_trunc(percent, 0, kMaxPercent);
    return swap_bytes(static_cast<std::uint16_t>(whole * 10));
}

}  // namespace tarvik::servo::conversion

// Unit conversions of the STS-family registers, shared with other models
// that store the same codes (the radian steps of MX and the whole family of
// SM40BL and STS3025BL). The order of the floating-point operations and the
// constants are part of each rule: other orders give different last bits.
#pragma once

#include <cstdint>

#include "servo/table/refusal.hpp"

namespace tarvik::servo::conversion {

// Positions as steps of 2*pi/4096 rad with step 2048 at 0 rad, the rule of
// every 4096-step position register. Reading: ((steps * 2pi) * 2^-12) - pi.
double steps_to_radians(double steps);
// Writing, before truncation: ((v + pi) * 4096) / 2pi.
double radians_to_steps(double radians);

// The same over a signed 16-bit register: truncated toward zero and
// saturated to the i16 range. Never refuses a value; a NaN gives 0 (writes
// refuse it before converting).
double raw_i16_to_radians(std::int16_t raw);
std::int16_t radians_to_raw_i16(double radians);

// A 12-bit step count in the low bits of the register; the rest is ignored.
std::int32_t raw_to_step_count(std::uint16_t raw);

// Signed values in -4095..4095 as a sign-at-bit-11 code: bits 0-10 hold the
// low bits of the magnitude, bit 11 the sign, bit 12 the magnitude's bit 11.
// Values outside the range are refused as an "offset" range error, whatever
// register the code belongs to.
Result<std::uint16_t> offset_to_raw(std::int32_t value);
// The inverse on 0..0x1FFF; codes from 0x2000 up read as their low 12 bits.
std::int32_t raw_to_offset(std::uint16_t raw);

// Speeds in rad/s as a magnitude of 2*pi/4095 rad/s units with the sign in
// bit 15. A magnitude beyond 32767 units (infinite included) is refused with
// the scaled magnitude as the reported value. A NaN is refused as the value
// 0, though writes refuse it as not a number before converting.
Result<std::uint16_t> goal_speed_to_raw(double radians_per_second);
double raw_to_goal_speed(std::uint16_t raw);

// Sign-and-magnitude: bits below `sign_bit` are the magnitude, `sign_bit`
// set makes it negative, higher bits are ignored. A minus zero gives 0.
std::int32_t sign_magnitude_to_int(std::uint16_t raw, unsigned sign_bit);
template <unsigned SignBit>
std::int32_t sign_magnitude_at(std::uint16_t raw) {
    static_assert(SignBit < 16);
    return sign_magnitude_to_int(raw, SignBit);
}

}  // namespace tarvik::servo::conversion

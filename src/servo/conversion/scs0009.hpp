// Unit conversions of the SCS0009 registers. The servo keeps its two-byte
// values high byte first, while the register framework reads and writes every
// raw value low byte first. So each function here takes or gives the raw word
// as the framework sees it (byte at the register's address = low byte) and
// exchanges the two bytes itself: what the framework then encodes puts the
// servo's value on the wire high byte first. The word has its register's
// type (i16 for the positions, u16 for the others); the same two bytes either
// way. The order of the floating-point operations and the constants are part
// of each rule.
#pragma once

#include <cstdint>

namespace tarvik::servo::conversion {

// The two bytes of a 16-bit word exchanged; its own inverse. Also the whole
// conversion of the registers that are plain numbers stored high byte first.
constexpr std::uint16_t swap_bytes(std::uint16_t word) {
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

// Positions: a 10-bit code, 1024 codes over 300 degrees, code 511 at 0 rad.
// Reading keeps the low 10 bits of the code: ((code - 511) * span) * 2^-10.
double scs_raw_to_radians(std::int16_t raw);
// Writing: ((radians * 1024) / span) + 511, truncated toward zero and
// saturated to the servo's codes 0..1023. A NaN gives code 0 (writes refuse
// it before converting).
std::int16_t scs_radians_to_raw(double radians);

// Speeds in rad/s, one count = span / 1024 rad/s. The servo keeps a 10-bit
// magnitude and a direction: a value of 0x8001 or more reads as negative.
double scs_raw_to_speed(std::uint16_t raw);
// Writing: radians_per_second / step, truncated toward zero and saturated to
// the magnitude's range 0..1023 (no direction is written). A NaN gives 0
// (writes refuse it before converting).
std::uint16_t scs_speed_to_raw(double radians_per_second);

// The load: a 10-bit magnitude, negative when the value is 0x401 or more.
std::int32_t scs_raw_to_load(std::uint16_t raw);

// The torque limit in percent, stored in tenths of a percent. Reading:
// value * 0.1, unclamped. Writing: the percentage saturated to 0..100 and
// truncated to a whole number, then times 10. A NaN gives 0 (writes refuse
// it before converting).
double scs_raw_to_torque_percent(std::uint16_t raw);
std::uint16_t scs_torque_percent_to_raw(double percent);

}  // namespace tarvik::servo::conversion

// The SCS0009 conversions. Every case is written in wire bytes: b0 is the
// byte at the register's address, which the framework takes as the low byte
// of the raw word and which the servo takes as the high byte of its value.
// Floating-point results are compared bit for bit (0.0 and -0.0 differ).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "conversion_cases.hpp"
#include "servo/conversion/scs0009.hpp"

namespace tarvik::servo::conversion {
namespace {

using namespace cases;

constexpr double kHalfSpan = 2.6179938779914944;  // 150 degrees
constexpr double kStep = 0.0051132692929521375;   // one code, in rad or rad/s

// The raw word of the wire bytes b0 b1.
constexpr std::uint16_t wire(std::uint8_t b0, std::uint8_t b1) {
    return static_cast<std::uint16_t>(b0 | (b1 << 8));
}

// The same bytes as the raw value of an i16 register (the positions).
constexpr std::int16_t signed_wire(std::uint8_t b0, std::uint8_t b1) {
    return static_cast<std::int16_t>(wire(b0, b1));
}

// ---------------------------------------------------------------------------
// Positions.

// The code is read high byte first.
INSTANTIATE_TEST_SUITE_P(
    ScsRawToRadians, RawToDouble, decoding<scs_raw_to_radians>({
        {"centre", signed_wire(0x01, 0xFF), 0.0},
        {"one_above_centre", signed_wire(0x02, 0x00), kStep},
        {"one_below_centre", signed_wire(0x01, 0xFE), -kStep},
        {"last_code", signed_wire(0x03, 0xFF), kHalfSpan},
        {"first_code", signed_wire(0x00, 0x00), -2.6128806086985423},
        // only the two low bits of the first byte belong to the code
        {"upper_bits_ignored_at_the_top", signed_wire(0xFF, 0xFF), kHalfSpan},
        {"upper_bits_ignored_at_the_bottom", signed_wire(0xFC, 0x00), -2.6128806086985423},
        {"upper_bits_ignored_at_the_centre", signed_wire(0x7D, 0xFF), 0.0},
    }),
    case_name);

// The code is written high byte first.
INSTANTIATE_TEST_SUITE_P(
    ScsRadiansToRaw, DoubleToRaw, encoding<scs_radians_to_raw>({
        {"zero_is_code_511", 0.0, signed_wire(0x01, 0xFF)},
        {"negative_zero", -0.0, signed_wire(0x01, 0xFF)},
        {"one_radian_is_code_706", 1.0, signed_wire(0x02, 0xC2)},
        {"minus_one_radian_is_code_315", -1.0, signed_wire(0x01, 0x3B)},
        {"last_code", kHalfSpan, signed_wire(0x03, 0xFF)},
        {"first_code_read_back", -2.6128806086985423, signed_wire(0x00, 0x00)},
        // truncated toward zero, not rounded
        {"small_negative_truncates_down", -0.004, signed_wire(0x01, 0xFE)},
        {"small_positive_truncates_down", 0.004, signed_wire(0x01, 0xFF)},
        {"thousandth_below_zero", -0.001, signed_wire(0x01, 0xFE)},
        // Angles beyond the 300 degrees saturate at the nearest end code:
        // a wrapped code (-1 is FF FF) would put the servo at the other end.
        {"one_code_below_the_range", -kHalfSpan, signed_wire(0x00, 0x00)},
        {"far_above", 100.0, signed_wire(0x03, 0xFF)},
        {"far_below", -200.0, signed_wire(0x00, 0x00)},
        {"infinity", kInf, signed_wire(0x03, 0xFF)},
        {"negative_infinity", -kInf, signed_wire(0x00, 0x00)},
        {"not_a_number", kNaN, signed_wire(0x00, 0x00)},
    }),
    case_name);

TEST(ScsRadians, ReadingAndWritingBackKeepsTheCodeOrLosesOneStep) {
    int lowered = 0;
    for (std::uint16_t code = 0; code < 1024; ++code) {
        const auto raw = static_cast<std::int16_t>(swap_bytes(code));
        const std::uint16_t back =
            swap_bytes(static_cast<std::uint16_t>(scs_radians_to_raw(scs_raw_to_radians(raw))));
        EXPECT_TRUE(back == code || back + 1 == code) << code << " -> " << back;
        lowered += back != code;
    }
    // the division after the product truncates these just below their code
    EXPECT_EQ(lowered, 21);
    EXPECT_EQ(scs_radians_to_raw(scs_raw_to_radians(signed_wire(0x00, 0x02))),
              signed_wire(0x00, 0x01));
}

// ---------------------------------------------------------------------------
// Speeds.

// Magnitude and direction.
INSTANTIATE_TEST_SUITE_P(
    ScsRawToSpeed, RawToDouble, decoding<scs_raw_to_speed>({
        {"hundred_counts", wire(0x00, 0x64), 0.5113269292952137},
        {"hundred_counts_negative", wire(0x80, 0x64), -0.5113269292952137},
        {"largest_magnitude", wire(0x03, 0xFF), 5.230874486690037},
        {"largest_negative", wire(0xFF, 0xFF), -5.230874486690037},
        {"zero", wire(0x00, 0x00), 0.0},
        // 0x8000 still counts as positive; from 0x8001 on it is negative
        {"sign_alone_is_positive_zero", wire(0x80, 0x00), 0.0},
        {"first_negative", wire(0x80, 0x01), -kStep},
        {"negative_with_zero_magnitude", wire(0x84, 0x00), -0.0},
        {"bit_10_ignored", wire(0x04, 0x01), kStep},
    }),
    case_name);

// The count is written high byte first.
INSTANTIATE_TEST_SUITE_P(
    ScsSpeedToRaw, DoubleToRaw, encoding<scs_speed_to_raw>({
        {"one_rad_per_second_is_195", 1.0, wire(0x00, 0xC3)},
        {"hundred_counts", 0.5113269292952137, wire(0x00, 0x64)},
        {"one_count", kStep, wire(0x00, 0x01)},
        {"below_one_count", 0.001, wire(0x00, 0x00)},
        {"largest_magnitude", 5.230874486690037, wire(0x03, 0xFF)},
        // no direction is written: negative speeds give 0
        {"negative", -1.0, wire(0x00, 0x00)},
        {"negative_zero", -0.0, wire(0x00, 0x00)},
        {"negative_infinity", -kInf, wire(0x00, 0x00)},
        {"not_a_number", kNaN, wire(0x00, 0x00)},
        // Beyond the 10-bit magnitude the count saturates: more bits would
        // read back as another speed (6.0 as 0.76 rad/s, 400 as negative).
        {"just_above_the_magnitude", 6.0, wire(0x03, 0xFF)},
        {"far_above", 400.0, wire(0x03, 0xFF)},
        {"infinity", kInf, wire(0x03, 0xFF)},
    }),
    case_name);

TEST(ScsSpeed, EveryWrittenSpeedReadsBackPositiveAndAtMostTheSame) {
    for (double v : {0.0, 0.3, 1.0, 5.0, 5.23, 5.3, 6.0, 50.0, 335.1, 1e9, kInf}) {
        const double back = scs_raw_to_speed(scs_speed_to_raw(v));
        EXPECT_FALSE(std::signbit(back)) << v;
        EXPECT_LE(back, v) << v;
        EXPECT_GT(back, std::fmin(v, 5.230874486690037) - kStep) << v;
    }
}

// ---------------------------------------------------------------------------
// Load.

// A signed count.
INSTANTIATE_TEST_SUITE_P(
    ScsRawToLoad, RawToInt, converting<scs_raw_to_load>({
        {"positive", wire(0x00, 0x0A), 10},
        {"negative", wire(0x04, 0x0A), -10},
        {"direction_alone_is_zero", wire(0x04, 0x00), 0},
        {"first_negative", wire(0x04, 0x01), -1},
        {"largest_positive", wire(0x03, 0xFF), 1023},
        {"largest_negative", wire(0x07, 0xFF), -1023},
        // any value from 0x401 up is negative, bit 10 set or not
        {"bit_11_alone_is_zero", wire(0x08, 0x00), 0},
        {"bit_11_with_magnitude", wire(0x08, 0x05), -5},
        {"all_bits", wire(0xFF, 0xFF), -1023},
    }),
    case_name);

// ---------------------------------------------------------------------------
// Torque limit.

// The tenths multiplied by 0.1.
INSTANTIATE_TEST_SUITE_P(
    ScsRawToTorquePercent, RawToDouble, decoding<scs_raw_to_torque_percent>({
        {"full", wire(0x03, 0xE8), 100.0},
        {"fifty_five", wire(0x02, 0x26), 55.0},
        // a product by 0.1, not a division by 10
        {"three_tenths", wire(0x00, 0x03), 0.30000000000000004},
        {"zero", wire(0x00, 0x00), 0.0},
        // not clamped
        {"largest", wire(0xFF, 0xFF), 6553.5},
        {"one_byte_value_is_the_low_byte", wire(0x00, 0xFF), 25.5},
    }),
    case_name);

// Truncated to whole percent, then times ten.
INSTANTIATE_TEST_SUITE_P(
    ScsTorquePercentToRaw, DoubleToRaw, encoding<scs_torque_percent_to_raw>({
        {"fifty_five_point_five_seven", 55.57, wire(0x02, 0x26)},
        {"fifty_five_point_nine_is_550_not_559", 55.9, wire(0x02, 0x26)},
        {"just_below_full", 99.99, wire(0x03, 0xDE)},
        {"full", 100.0, wire(0x03, 0xE8)},
        {"above_full", 150.0, wire(0x03, 0xE8)},
        {"far_above", 250.0, wire(0x03, 0xE8)},
        {"infinity", kInf, wire(0x03, 0xE8)},
        {"below_one_percent", 0.09, wire(0x00, 0x00)},
        {"half_percent", 0.5, wire(0x00, 0x00)},
        {"negative", -5.0, wire(0x00, 0x00)},
        {"negative_zero", -0.0, wire(0x00, 0x00)},
        {"negative_infinity", -kInf, wire(0x00, 0x00)},
        {"not_a_number", kNaN, wire(0x00, 0x00)},
    }),
    case_name);

// ---------------------------------------------------------------------------
// Values stored high byte first.

TEST(ScsSwapBytes, ExchangesTheBytesAndIsItsOwnInverse) {
    EXPECT_EQ(swap_bytes(500), wire(0x01, 0xF4));
    EXPECT_EQ(swap_bytes(wire(0x01, 0xF4)), 500);
    EXPECT_EQ(swap_bytes(0x1234), 0x3412);
    EXPECT_EQ(swap_bytes(0x00FF), 0xFF00);
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto w = static_cast<std::uint16_t>(v);
        ASSERT_EQ(swap_bytes(swap_bytes(w)), w);
    }
}

}  // namespace
}  // namespace tarvik::servo::conversion

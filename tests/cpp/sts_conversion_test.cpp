// The STS-family conversions: radians, step counts, the sign-at-bit-11 code,
// goal speed, sign-and-magnitude and flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "conversion_cases.hpp"
#include "servo/conversion/shared.hpp"
#include "servo/conversion/sts.hpp"

namespace tarvik::servo::conversion {
namespace {

using namespace cases;

// Expected range-error value for goal speeds whose scaled magnitude has no int64 value: both
// infinities and 1e300 report this maximum instead of a wrapped or negative number.
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();

// Test-name generator for the suites whose case structs carry a name field; gtest accepts only
// letters, digits and underscores and needs each name to be unique within a suite, which the case
// names here keep.
template <class T>
std::string name_of(const testing::TestParamInfo<T>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Radians <-> signed 16-bit steps.

INSTANTIATE_TEST_SUITE_P(
    StsRadiansToRawI16, DoubleToRaw, encoding<radians_to_raw_i16>({
        {"zero", 0.0, 2048},
        {"negative_zero", -0.0, 2048},
        {"pi", kPi, 4096},
        {"minus_pi", -kPi, 0},
        {"one", 1.0, 2699},
        {"minus_one", -1.0, 1396},
        {"half_pi", kPi / 2, 3072},
        {"minus_half_pi", -kPi / 2, 1024},
        {"two_pi", 6.283185307179586, 6144},
        {"minus_two_pi", -6.283185307179586, -2048},
        {"below_minus_pi", -3.2, -38},
        {"tiny_negative_truncates_toward_zero", -1e-9, 2047},
        // Step 11 read back: the division keeps it just below 11.
        {"step_11_read_back", -3.124718864923051, 10},
        {"step_2_read_back", -3.138524692014022, 1},
        {"largest_step", 47.12235582305901, 32767},
        {"above_the_range", 50.0, 32767},
        {"far_above", 100.0, 32767},
        {"below_the_range", -60.0, -32768},
        {"far_below", -100.0, -32768},
        {"infinity", kInf, 32767},
        {"negative_infinity", -kInf, -32768},
        {"not_a_number", kNaN, 0},
    }),
    case_name);

// The operation order decides the last bits.
INSTANTIATE_TEST_SUITE_P(
    StsRawI16ToRadians, RawToDouble, decoding<raw_i16_to_radians>({
        {"centre", 2048, 0.0},
        {"zero", 0, -3.141592653589793},
        {"one_turn", 4096, 3.141592653589793},
        {"last_step_of_the_turn", 4095, 3.1400586728019073},
        {"minus_one", -1, -3.143126634377679},
        {"most_negative", -32768, -53.40707511102649},
        {"most_positive", 32767, 47.12235582305901},
        {"three_quarters", 0x0C00, 1.5707963267948966},
        // Subtracting 2048 first would give -3.0127382674073995.
        {"step_84", 84, -3.012738267407399},
        {"step_11", 11, -3.124718864923051},
    }),
    case_name);

// ---------------------------------------------------------------------------
// 12-bit step count.

// The low 12 bits.
INSTANTIATE_TEST_SUITE_P(StsRawToStepCount, RawToInt, converting<raw_to_step_count>({
                             {"plain", 0x0800, 2048},
                             {"high_bits_dropped", 0x1234, 564},
                             {"top_bit_only", 0x8000, 0},
                             {"all_ones", 0xFFFF, 4095},
                         }),
                         case_name);

// ---------------------------------------------------------------------------
// The sign-at-bit-11 code (offset and angle limits).

struct CodeCase {
    std::string name;
    // Signed offset, accepted from -4095 to 4095; raw is its 13-bit code. Magnitudes up to 2047
    // sit in bits 0 to 10, bit 11 is the sign, and bit 12 adds 2048 to the low 11 bits. So 3000 is
    // 0x1000 | 952 = 0x13B8, and -3000 also sets bit 11, giving 0x1BB8.
    std::int32_t value;
    std::uint16_t raw;
};

class OffsetToRaw : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OffsetToRaw, Encodes) {
    auto r = offset_to_raw(GetParam().value);
    // ASSERT rather than EXPECT, so value() is never read from a failed result; the error text is
    // streamed to show why encoding was refused.
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r.value(), GetParam().raw);
}

// Zero encodes without the sign bit, so 0x0800 (minus zero) is never produced here and is reached
// only by decoding below.
INSTANTIATE_TEST_SUITE_P(Sts, OffsetToRaw,
                         ::testing::ValuesIn(std::vector<CodeCase>{
                             {"zero", 0, 0x0000},
                             {"one", 1, 0x0001},
                             {"minus_one", -1, 0x0801},
                             {"largest_short", 2047, 0x07FF},
                             {"smallest_short", -2047, 0x0FFF},
                             {"first_long", 2048, 0x1000},
                             {"first_negative_long", -2048, 0x1800},
                             {"largest", 4095, 0x17FF},
                             {"smallest", -4095, 0x1FFF},
                             {"hundred", 100, 0x0064},
                             {"minus_hundred", -100, 0x0864},
                         }),
                         name_of<CodeCase>);

// Decoding reverses the layout: 0x0864 has bit 11 set and low bits 0x064 = 100, giving -100, while
// 0x0800 is minus zero and reads as plain 0.
INSTANTIATE_TEST_SUITE_P(StsRawToOffset, RawToInt, converting<raw_to_offset>({
                             {"zero", 0x0000, 0},
                             {"minus_zero", 0x0800, 0},
                             {"minus_one", 0x0801, -1},
                             {"largest_short", 0x07FF, 2047},
                             {"smallest_short", 0x0FFF, -2047},
                             {"first_long", 0x1000, 2048},
                             {"largest", 0x17FF, 4095},
                             {"first_negative_long", 0x1800, -2048},
                             {"smallest", 0x1FFF, -4095},
                             {"minus_hundred", 0x0864, -100},
                             {"three_thousand", 0x13B8, 3000},
                             {"minus_three_thousand", 0x1BB8, -3000},
                             // From 0x2000 up: the low 12 bits, never negative.
                             {"beyond_the_code", 0x2000, 0},
                             {"beyond_with_bit_11", 0x2800, 2048},
                             {"all_ones", 0xFFFF, 4095},
                         }),
                         case_name);

// Covers all 8191 encodable values: each encodes, stays inside the 13-bit code (at most 0x1FFF)
// and decodes back to itself, so encoder and decoder agree on every case of the layout.
TEST(OffsetCode, RoundTripsEveryValueOfTheRange) {
    for (std::int32_t v = -4095; v <= 4095; ++v) {
        auto raw = offset_to_raw(v);
        ASSERT_TRUE(raw.ok()) << v;
        ASSERT_LE(raw.value(), 0x1FFF) << v;
        ASSERT_EQ(raw_to_offset(raw.value()), v);
    }
}

struct RefusedCodeCase {
    std::string name;
    std::int32_t value;
};

class OffsetToRawRefuses : public ::testing::TestWithParam<RefusedCodeCase> {};

TEST_P(OffsetToRawRefuses, OutsideTheRange) {
    const std::int32_t v = GetParam().value;
    auto r = offset_to_raw(v);
    ASSERT_FALSE(r.ok());
    // The range error carries the field name, the rejected value exactly as passed (the int32
    // extremes included) and the inclusive bounds; the text below must match that wording
    // character for character.
    EXPECT_TRUE(r.error().is(ConversionRangeError{"offset", v, -4095, 4095}));
    EXPECT_EQ(r.error().text(),
              "offset value " + std::to_string(v) + " out of range [-4095, 4095]");
}

// The int32 extremes are refused with their exact value reported, not a clamped or negated one.
INSTANTIATE_TEST_SUITE_P(Sts, OffsetToRawRefuses,
                         ::testing::ValuesIn(std::vector<RefusedCodeCase>{
                             {"just_above", 4096},
                             {"just_below", -4096},
                             {"five_thousand", 5000},
                             {"i32_max", std::numeric_limits<std::int32_t>::max()},
                             {"i32_min", std::numeric_limits<std::int32_t>::min()},
                         }),
                         name_of<RefusedCodeCase>);

// ---------------------------------------------------------------------------
// Goal speed: rad/s with the sign in bit 15.

struct SpeedCase {
    std::string name;
    double radians_per_second;
    std::optional<std::uint16_t> raw;  // nullopt: refused
    std::int64_t reported = 0;         // the value of the range error
};

class GoalSpeedToRaw : public ::testing::TestWithParam<SpeedCase> {};

// One case table covers both outcomes: with raw set, the speed must encode to that word; otherwise
// it must be refused with a range error carrying the reported value.
TEST_P(GoalSpeedToRaw, EncodesOrRefusesWithTheScaledMagnitude) {
    const SpeedCase& c = GetParam();
    auto r = goal_speed_to_raw(c.radians_per_second);
    if (c.raw) {
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.value(), *c.raw);
    } else {
        ASSERT_FALSE(r.ok());
        // The reported value is the truncated magnitude, never the signed input: -60 rad/s reports
        // 39104, the same as 60, and NaN reports 0.
        EXPECT_TRUE(r.error().is(ConversionRangeError{"goal_speed", c.reported, -32767, 32767}))
            << r.error().text();
    }
}

// The scale is 4095 units per 2π rad/s, truncated toward zero, with the sign in bit 15. For 1.0,
// 4095 / 2π = 651.74 truncates to 651 = 0x028B, and -1.0 adds 0x8000. A negative value keeps bit
// 15 even when its magnitude truncates to 0, while -0.0 gets no sign. Refusal is decided on the
// magnitude before truncation: 50.2763 scales to about 32767.05, which is over the limit, yet the
// error reports 32767.
INSTANTIATE_TEST_SUITE_P(
    Sts, GoalSpeedToRaw,
    ::testing::ValuesIn(std::vector<SpeedCase>{
        {"zero", 0.0, 0x0000},
        {"negative_zero_has_no_sign", -0.0, 0x0000},
        {"one", 1.0, 0x028B},
        {"minus_one", -1.0, 0x828B},
        {"fifty", 50.0, 0x7F4A},
        {"tiny_negative_keeps_the_sign", -1e-10, 0x8000},
        {"largest", 50.27622294514127, 0x7FFF},
        // 19 units read back: the product before the quotient keeps 19.
        {"nineteen_units_read_back", 0.029152752341004184, 19},
        {"just_above_reports_32767", 50.2763, std::nullopt, 32767},
        {"above", 50.28, std::nullopt, 32769},
        {"sixty", 60.0, std::nullopt, 39104},
        {"minus_sixty_reports_the_magnitude", -60.0, std::nullopt, 39104},
        {"hundred", 100.0, std::nullopt, 65173},
        {"minus_hundred", -100.0, std::nullopt, 65173},
        {"not_a_number", kNaN, std::nullopt, 0},
        {"infinity", kInf, std::nullopt, kI64Max},
        {"negative_infinity", -kInf, std::nullopt, kI64Max},
        {"beyond_i64", 1e300, std::nullopt, kI64Max},
    }),
    name_of<SpeedCase>);

// Because the reported value is truncated, the message for a refused speed can name 32767, which
// lies inside the printed bounds; this test pins that exact text.
TEST(GoalSpeedToRaw, RangeErrorText) {
    auto r = goal_speed_to_raw(50.2763);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "goal_speed value 32767 out of range [-32767, 32767]");
}

// Each unit reads back as 2π / 4095 rad/s, so 0x0FFF is exactly 2π. 0x028B reads as 0.99887, not
// 1.0, since encoding truncated 651.74 to 651, and bit 15 alone decodes to -0.0.
INSTANTIATE_TEST_SUITE_P(StsRawToGoalSpeed, RawToDouble, decoding<raw_to_goal_speed>({
                             {"zero", 0x0000, 0.0},
                             {"minus_zero", 0x8000, -0.0},
                             {"one_unit", 0x0001, 0.0015343553863686413},
                             {"minus_one_unit", 0x8001, -0.0015343553863686413},
                             {"one_written", 0x028B, 0.9988653565259855},
                             {"largest", 0x7FFF, 50.27622294514127},
                             {"smallest", 0xFFFF, -50.27622294514127},
                             {"one_turn", 0x0FFF, 6.283185307179586},
                             {"nineteen", 19, 0.029152752341004184},
                         }),
                         case_name);

// ---------------------------------------------------------------------------
// Sign and magnitude.

struct SignMagnitudeCase {
    std::string name;
    std::uint16_t raw;
    unsigned sign_bit;
    std::int32_t value;
};

class SignMagnitude : public ::testing::TestWithParam<SignMagnitudeCase> {};

// Checks that the runtime-bit function and the compile-time template agree, for the two sign
// positions the cases use: 15 for speed and 10 for load.
TEST_P(SignMagnitude, Decodes) {
    const SignMagnitudeCase& c = GetParam();
    EXPECT_EQ(sign_magnitude_to_int(c.raw, c.sign_bit), c.value);
    if (c.sign_bit == 15) {
        EXPECT_EQ(sign_magnitude_at<15>(c.raw), c.value);
    } else if (c.sign_bit == 10) {
        EXPECT_EQ(sign_magnitude_at<10>(c.raw), c.value);
    }
}

// With the sign at bit 10, the magnitude is bits 0 to 9 and everything above bit 10 is dropped. So
// 0xFC05 has bit 10 set and reads -5, while 0xF805 does not and reads 5. A set sign with zero
// magnitude gives 0, since an int has no minus zero.
INSTANTIATE_TEST_SUITE_P(Sts, SignMagnitude,
                         ::testing::ValuesIn(std::vector<SignMagnitudeCase>{
                             {"speed_positive", 0x0005, 15, 5},
                             {"speed_negative", 0x8005, 15, -5},
                             {"speed_minus_zero", 0x8000, 15, 0},
                             {"speed_largest", 0x7FFF, 15, 32767},
                             {"speed_smallest", 0xFFFF, 15, -32767},
                             {"load_largest", 0x03FF, 10, 1023},
                             {"load_negative", 0x0405, 10, -5},
                             {"load_minus_zero", 0x0400, 10, 0},
                             {"load_bit_11_ignored", 0x0800, 10, 0},
                             {"load_high_bits_ignored_negative", 0xFC05, 10, -5},
                             {"load_high_bits_ignored_positive", 0xF805, 10, 5},
                             {"load_bit_11_with_magnitude", 0x0805, 10, 5},
                         }),
                         name_of<SignMagnitudeCase>);

// ---------------------------------------------------------------------------
// Flags.

TEST(Flags, AnyNonZeroByteIsTrue) {
    EXPECT_FALSE(raw_to_bool(0));
    // Decoding treats any non-zero byte as true, not only 1; encoding writes exactly 1 for true
    // and 0 for false.
    for (std::uint8_t raw : {1, 2, 0x80, 0xFF}) EXPECT_TRUE(raw_to_bool(raw)) << int{raw};
    EXPECT_EQ(bool_to_raw(true), 1);
    EXPECT_EQ(bool_to_raw(false), 0);
}

}  // namespace
}  // namespace tarvik::servo::conversion

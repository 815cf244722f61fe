// AX positions: 1024 steps over 300 degrees, step 512 at 0 rad. Both
// directions are exact to the bit, so the expected values are compared bit
// for bit (0.0 and -0.0 included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "conversion_cases.hpp"
#include "servo/conversion/ax.hpp"

namespace tarvik::servo::conversion {
namespace {

using namespace cases;

constexpr double kHalfSpan = 2.6179938779914944;  // raw 0 is -kHalfSpan, raw 1024 +kHalfSpan
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kRawMaxAngle = 332.48010923562686;  // what raw 65535 reads as

// ------------------------------------------------------------------ raw -> radians

INSTANTIATE_TEST_SUITE_P(AxRawToRadians, RawToDouble, decoding<ax_raw_to_radians>({
        {"zero", 0, -kHalfSpan},
        {"one", 1, -2.6128806086985423},
        {"two", 2, -2.6077673394055902},
        {"forty_nine", 49, -2.3674436826368397},
        // (raw - 512) * step would give -0.0051132692929521375 here
        {"one_below_centre", 511, -0.005113269292952083},
        {"centre_is_positive_zero", 512, 0.0},
        {"one_above_centre", 513, 0.005113269292952083},
        {"last_servo_step", 1023, 2.6128806086985423},
        // nothing is clamped to the servo's 0..1023
        {"one_past_the_servo_range", 1024, kHalfSpan},
        {"one_below_max", 65534, 332.4749959663339},
        {"max", 65535, kRawMaxAngle},
    }), case_name);

// ------------------------------------------------------------------ radians -> raw

INSTANTIATE_TEST_SUITE_P(AxRadiansToRaw, DoubleToRaw, encoding<ax_radians_to_raw>({
        {"zero", 0.0, 512},
        {"negative_zero", -0.0, 512},
        {"one", 1.0, 707},
        {"minus_one", -1.0, 316},
        {"half", 0.5, 609},  // 609.78...: truncated, not rounded
        {"half_pi", kPi / 2, 819},
        {"minus_half_pi", -kPi / 2, 204},
        {"half_span_is_past_the_servo_range", kHalfSpan, 1024},
        {"pi", kPi, 1126},
        {"minus_half_span", -kHalfSpan, 0},
        {"just_below_minus_half_span", std::nextafter(-kHalfSpan, -kInf), 0},
        {"minus_pi", -kPi, 0},
        {"minus_three", -3.0, 0},
        {"tiny_negative", -1e-300, 512},
        {"smallest_subnormal", std::numeric_limits<double>::denorm_min(), 512},
        // Read-back angles: the order (offset, times 1024, then divided by the
        // span) decides these. Scaling before adding 512 would give 1 and 2;
        // a precomputed factor 1024/span would give 48.
        {"read_back_of_1", -2.6128806086985423, 0},
        {"read_back_of_2", -2.6077673394055902, 1},
        {"read_back_of_49", -2.3674436826368397, 49},
        {"read_back_of_1023", 2.6128806086985423, 1023},
        {"read_back_of_65534", 332.4749959663339, 65533},
        // saturation at the top
        {"exactly_65535", kRawMaxAngle, 65535},
        {"just_below_65535", std::nextafter(kRawMaxAngle, -kInf), 65534},
        {"just_above_65535", std::nextafter(kRawMaxAngle, kInf), 65535},
        {"far_above", 332.5, 65535},
        {"four_hundred", 400.0, 65535},
        {"largest_double", kMax, 65535},  // the product overflows to infinity
        {"lowest_double", -kMax, 0},
        {"plus_infinity", kInf, 65535},
        {"minus_infinity", -kInf, 0},
        {"nan", kNaN, 0},
        {"negative_nan", -kNaN, 0},
    }), case_name);

// ------------------------------------------------------------------ round trip

TEST(AxRoundTrip, LosesAtMostOneStepAndThatOnKnownCounts) {
    std::vector<int> lost;
    for (int raw = 0; raw <= 65535; ++raw) {
        const int back = ax_radians_to_raw(ax_raw_to_radians(static_cast<std::uint16_t>(raw)));
        ASSERT_TRUE(back == raw || back == raw - 1) << raw << " came back as " << back;
        if (back != raw) lost.push_back(raw);
    }
    const auto in_servo_range = std::count_if(lost.begin(), lost.end(), [](int r) { return r < 1024; });
    EXPECT_EQ(in_servo_range, 139);
    EXPECT_EQ(lost.size(), 5382u);
    ASSERT_GE(lost.size(), 8u);
    EXPECT_EQ(std::vector<int>(lost.begin(), lost.begin() + 8),
              (std::vector<int>{1, 2, 3, 4, 9, 10, 11, 12}));
    for (int kept : {0, 512, 513, 1023, 1024, 65535})
        EXPECT_EQ(ax_radians_to_raw(ax_raw_to_radians(static_cast<std::uint16_t>(kept))), kept);
}

}  // namespace
}  // namespace tarvik::servo::conversion

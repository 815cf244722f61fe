// XL-330 positions: signed 32-bit counts, 4096 per turn, count 2048 at 0 rad.
// Both directions are exact to the bit, so angles are compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "conversion_cases.hpp"
#include "servo/conversion/xl330.hpp"

namespace tarvik::servo::conversion {
namespace {

using namespace cases;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kTopAngle = 3294195.5152039365;     // what count 2^31 - 1 reads as
constexpr double kBottomAngle = -3294201.7999232244;  // what count -2^31 reads as

// ------------------------------------------------------------------ count -> radians

INSTANTIATE_TEST_SUITE_P(
    Xl330RawToRadians, RawToDouble, decoding<raw_i32_to_radians>({
        {"centre_is_positive_zero", 2048, 0.0},
        {"zero", 0, -kPi},
        {"one_turn", 4096, kPi},
        {"quarter", 1024, -1.5707963267948966},
        {"three_quarters", 3072, 1.5707963267948966},
        {"one", 1, -3.1400586728019073},
        {"two", 2, -3.138524692014022},
        {"last_of_the_turn", 4095, 3.1400586728019073},
        {"signed_minus_one", -1, -3.143126634377679},
        // (count - 2048) * step would give -3.0127382674073995
        {"step_84", 84, -3.012738267407399},
        // no wrap to one turn and no limit
        {"largest", kI32Max, kTopAngle},
        {"smallest", kI32Min, kBottomAngle},
    }),
    case_name);

// ------------------------------------------------------------------ radians -> count

INSTANTIATE_TEST_SUITE_P(
    Xl330RadiansToRaw, DoubleToRaw, encoding<radians_to_raw_i32>({
        {"zero", 0.0, 2048},
        {"negative_zero", -0.0, 2048},
        {"one_truncated_not_rounded", 1.0, 2699},  // 2699.8986469044034
        {"minus_one", -1.0, 1396},
        {"pi", kPi, 4096},
        {"minus_pi", -kPi, 0},
        {"half_pi", kPi / 2, 3072},
        {"minus_half_pi", -kPi / 2, 1024},
        {"two_pi", 6.283185307179586, 6144},
        {"below_minus_pi_toward_zero", -3.2, -38},  // -38.07567009409074
        {"tiny_negative", -1e-9, 2047},
        // Read-back angles: the division after the product decides these; a
        // precomputed factor 4096/2pi would give 11.
        {"read_back_of_2", -3.138524692014022, 1},
        {"read_back_of_11", -3.124718864923051, 10},
        {"read_back_of_4095", 3.1400586728019073, 4095},
        // the ends of the i32 range
        {"read_back_of_the_largest", kTopAngle, kI32Max},
        {"just_above_the_largest", std::nextafter(kTopAngle, kInf), kI32Max},
        {"read_back_of_the_smallest", kBottomAngle, kI32Min},
        {"just_inside_the_smallest", -3294201.7983891405, -2147483646},
        {"ten_billion", 1e10, kI32Max},
        {"minus_ten_billion", -1e10, kI32Min},
        {"one_e12", 1e12, kI32Max},
        {"minus_one_e12", -1e12, kI32Min},
        {"largest_double", kMax, kI32Max},  // the product overflows to infinity
        {"lowest_double", -kMax, kI32Min},
        {"infinity", kInf, kI32Max},
        {"negative_infinity", -kInf, kI32Min},
        {"nan", kNaN, 0},
        {"negative_nan", -kNaN, 0},
    }),
    case_name);

// ------------------------------------------------------------------ round trip

TEST(Xl330RoundTrip, LosesAtMostOneCountOverATurn) {
    std::vector<std::int32_t> lost;
    for (std::int32_t raw = 0; raw <= 4096; ++raw) {
        const std::int32_t back = radians_to_raw_i32(raw_i32_to_radians(raw));
        ASSERT_TRUE(back == raw || back == raw - 1) << raw << " came back as " << back;
        if (back != raw) lost.push_back(raw);
    }
    EXPECT_EQ(lost.size(), 558u);
    ASSERT_GE(lost.size(), 6u);
    EXPECT_EQ(std::vector<std::int32_t>(lost.begin(), lost.begin() + 6),
              (std::vector<std::int32_t>{2, 5, 7, 8, 10, 11}));
    for (std::int32_t kept : {0, 1, 1024, 2048, 3072, 4096, -1, kI32Max, kI32Min})
        EXPECT_EQ(radians_to_raw_i32(raw_i32_to_radians(kept)), kept) << kept;
}

}  // namespace
}  // namespace tarvik::servo::conversion

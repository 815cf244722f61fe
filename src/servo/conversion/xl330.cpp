#include "servo/conversion/xl330.hpp"

#include <limits>

#include "servo/conversion/conversion.hpp"

namespace tarvik::servo::conversion {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kInv4096 = 0.000244140625;
constexpr double kCountsPerTurn = 4096.0;
constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();
}  // namespace

double raw_i32_to_radians(std::int32_t raw) {
    double r = static_cast<double>(raw);
    r = r * kTwoPi;
    r = r * kInv4096;
    return r + -kPi;
}

std::int32_t radians_to_raw_i32(double radians) {
    double t = radians + kPi;
    t = t * kCountsPerTurn;
    t = t / kTwoPi;  // a real division: a multiplier differs near whole counts
    return static_cast<std::int32_t>(saturating_trunc(t, kI32Min, kI32Max));
}

}  // namespace tarvik::servo::conversion

// A user value written to a converted register becomes the register's code
// through the register (Register::to_raw): a NaN is refused there, naming the
// register, whatever the conversion; every other value is its conversion's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "conversion_cases.hpp"
#include "servo/conversion/ax.hpp"
#include "servo/conversion/scs0009.hpp"
#include "servo/conversion/shared.hpp"
#include "servo/conversion/sts.hpp"
#include "servo/conversion/xl330.hpp"
#include "servo/table/register.hpp"

namespace tarvik::servo {
namespace {

using conversion::cases::kInf;
using conversion::cases::kNaN;
using enum Access;
using enum Scalar;

using conversion::kAxRadians;
using conversion::kScsRadians;
using conversion::kScsSpeed;
using conversion::kScsTorquePercent;
using conversion::kStsGoalSpeed;
using conversion::kStsSignedCode;
using conversion::kXl330Radians;

// A quiet NaN with a payload, and a signalling one.
const double kNaNWithPayload = std::bit_cast<double>(std::uint64_t{0x7FF8000000012345});
const double kSignallingNaN = std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});

struct WriteCase {
    std::string name;
    Register reg;
    Num user;
    std::string outcome;  // the code as a number, or the refusal's text
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

std::string outcome_of(const Result<Num>& r) {
    return r.ok() ? std::to_string(r.value().i) : r.error().text();
}

std::vector<WriteCase> write_cases() {
    const Register ax_goal{"goal_position", 30, RW, U16, &kAxRadians};
    const Register ax_limit{"cw_angle_limit", 6, RW, U16, &kAxRadians};
    const Register mx_goal{"goal_position", 30, RW, I16, &conversion::kRadiansI16};
    const Register xl330_limit{"min_position_limit", 52, RW, I32, &kXl330Radians};
    const Register sts_speed{"goal_speed", 46, RW, U16, &kStsGoalSpeed};
    const Register sts_limit{"max_angle_limit", 11, RW, U16, &kStsSignedCode};
    const Register scs_goal{"goal_position", 42, RW, I16, &kScsRadians};
    const Register scs_speed{"goal_speed", 46, RW, U16, &kScsSpeed};
    const Register scs_torque{"max_torque_limit", 16, RW, U16, &kScsTorquePercent};
    return {
        // every conversion from a float, named by its register
        {"ax_nan", ax_goal, float_num(kNaN), "goal_position value nan is not a number"},
        {"ax_negative_nan", ax_goal, float_num(-kNaN), "goal_position value nan is not a number"},
        {"ax_nan_with_payload", ax_goal, float_num(kNaNWithPayload),
         "goal_position value nan is not a number"},
        {"ax_signalling_nan", ax_goal, float_num(kSignallingNaN),
         "goal_position value nan is not a number"},
        {"ax_limit_nan", ax_limit, float_num(kNaN), "cw_angle_limit value nan is not a number"},
        {"mx_nan", mx_goal, float_num(kNaN), "goal_position value nan is not a number"},
        {"xl330_nan", xl330_limit, float_num(kNaN), "min_position_limit value nan is not a number"},
        {"sts_speed_nan", sts_speed, float_num(kNaN), "goal_speed value nan is not a number"},
        {"scs_nan", scs_goal, float_num(-kNaN), "goal_position value nan is not a number"},
        {"scs_speed_nan", scs_speed, float_num(kNaN), "goal_speed value nan is not a number"},
        {"scs_torque_nan", scs_torque, float_num(kNaN),
         "max_torque_limit value nan is not a number"},
        // other values are the conversion's: infinities saturate or are
        // refused as out of range, as the conversion has it
        {"ax_infinity", ax_goal, float_num(kInf), "65535"},
        {"ax_one", ax_goal, float_num(1.0), "707"},
        {"xl330_negative_infinity", xl330_limit, float_num(-kInf), "-2147483648"},
        {"sts_speed_infinity", sts_speed, float_num(kInf),
         "goal_speed value 9223372036854775807 out of range [-32767, 32767]"},
        {"sts_speed_one", sts_speed, float_num(1.0), "651"},
        {"scs_torque_infinity", scs_torque, float_num(kInf), std::to_string(0xE803)},
        // an integer whose bits spell a NaN is no NaN
        {"integer_of_nan_bits", sts_limit, int_num(0x7FF8000000000064), "100"},
    };
}

class RegisterToRaw : public ::testing::TestWithParam<WriteCase> {};

TEST_P(RegisterToRaw, RefusesNaNAndConvertsTheRest) {
    const WriteCase& c = GetParam();
    const Result<Num> r = c.reg.to_raw(c.user);
    EXPECT_EQ(outcome_of(r), c.outcome);
    const bool nan = c.reg.conversion->user == F64 && std::isnan(c.user.f);
    EXPECT_EQ(!r.ok() && r.error().is(NotANumberError{c.reg.name}), nan);
}

INSTANTIATE_TEST_SUITE_P(Writes, RegisterToRaw, ::testing::ValuesIn(write_cases()),
                         conversion::cases::case_name);

}  // namespace
}  // namespace tarvik::servo

// Tables of conversion cases. Each check is written once, in
// conversion_cases_test.cpp; each model's test file instantiates the checks
// with its own conversions and rows:
//
//   INSTANTIATE_TEST_SUITE_P(AxRawToRadians, RawToDouble,
//                            decoding<ax_raw_to_radians>({{"centre", 512, 0.0}, ...}), case_name);
//
// Integer values travel as int64 and are narrowed to the conversion's own
// argument type, so a row gives them in that type's range.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tarvik::servo::conversion::cases {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

// Doubles compared bit for bit, so -0.0 and 0.0 differ (and NaN matches NaN).
inline ::testing::AssertionResult same_bits(double expected, double actual) {
    if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << testing::PrintToString(expected)
                                         << ", got " << testing::PrintToString(actual);
}

// The name of a case, as the name of its test.
inline constexpr auto case_name = [](const auto& info) { return info.param.name; };

// ---------------------------------------------------------------------------
// Rows, as the tables write them.

struct IntToDouble {
    std::string name;
    std::int64_t raw;
    double value;
};

struct DoubleToInt {
    std::string name;
    double value;
    std::int64_t raw;
};

struct IntToInt {
    std::string name;
    std::int64_t raw;
    std::int64_t value;
};

// ---------------------------------------------------------------------------
// Cases: a row and the conversion it is a case of.

template <class Row, class Convert>
struct Case : Row {
    Convert convert;
};

using DecodeCase = Case<IntToDouble, double (*)(std::int64_t)>;
using EncodeCase = Case<DoubleToInt, std::int64_t (*)(double)>;
using IntCase = Case<IntToInt, std::int64_t (*)(std::int64_t)>;

// A register value -> a double, equal to the bit.
class RawToDouble : public ::testing::TestWithParam<DecodeCase> {};
// A double -> a register value.
class DoubleToRaw : public ::testing::TestWithParam<EncodeCase> {};
// A register value -> an integer.
class RawToInt : public ::testing::TestWithParam<IntCase> {};

// The argument type of a conversion.
template <class>
struct ArgumentOf;
template <class R, class A>
struct ArgumentOf<R (*)(A)> {
    using type = A;
};

template <auto F>
using Argument = typename ArgumentOf<decltype(F)>::type;

template <auto F>
double decode_as_int64(std::int64_t raw) {
    return F(static_cast<Argument<F>>(raw));
}

template <auto F>
std::int64_t encode_as_int64(double value) {
    return F(value);
}

template <auto F>
std::int64_t convert_as_int64(std::int64_t raw) {
    return F(static_cast<Argument<F>>(raw));
}

template <class C, class Row>
::testing::internal::ParamGenerator<C> rows_of(const std::vector<Row>& rows, decltype(C::convert) f) {
    std::vector<C> cases;
    for (const Row& row : rows) cases.push_back(C{row, f});
    return ::testing::ValuesIn(cases);
}

// The rows of a table of `F`, for the check of its kind.
template <auto F>
auto decoding(const std::vector<IntToDouble>& rows) {
    return rows_of<DecodeCase>(rows, &decode_as_int64<F>);
}

template <auto F>
auto encoding(const std::vector<DoubleToInt>& rows) {
    return rows_of<EncodeCase>(rows, &encode_as_int64<F>);
}

template <auto F>
auto converting(const std::vector<IntToInt>& rows) {
    return rows_of<IntCase>(rows, &convert_as_int64<F>);
}

}  // namespace tarvik::servo::conversion::cases

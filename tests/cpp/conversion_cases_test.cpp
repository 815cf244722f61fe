// The checks of the conversion tables (conversion_cases.hpp), each written
// once; the tables are in each model's conversion test file.
#include "conversion_cases.hpp"

namespace tarvik::servo::conversion::cases {
namespace {

TEST_P(RawToDouble, GivesTheValueToTheBit) {
    const DecodeCase& c = GetParam();
    EXPECT_TRUE(same_bits(c.value, c.convert(c.raw))) << "raw " << c.raw;
}

TEST_P(DoubleToRaw, TruncatesAndSaturatesExactly) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(c.convert(c.value), c.raw) << "value " << testing::PrintToString(c.value);
}

TEST_P(RawToInt, GivesTheValue) {
    const IntCase& c = GetParam();
    EXPECT_EQ(c.convert(c.raw), c.value) << "raw " << c.raw;
}

}  // namespace
}  // namespace tarvik::servo::conversion::cases

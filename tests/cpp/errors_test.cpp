// Display texts of the error values.
#include <gtest/gtest.h>

#include <cerrno>

#include "core/error.hpp"
#include "servo/table/refusal.hpp"

namespace tarvik {
namespace {

using servo::ConversionRangeError;
using servo::NotANumberError;
using DxlError = dynamixel_protocol::CommunicationErrorKind;
using FeetechError = feetech_protocol::CommunicationErrorKind;

// A row pairing an error, held as an OperationError, with the display text expected from text().
struct TextCase {
    std::string name;
    OperationError error;
    std::string text;
};

// incorrect_id(a, b) reads "a instead of b", and each pair is tried both ways round so swapped
// arguments would show up. The 255/0 rows check that both extremes print as decimal numbers. The
// SerialError::os rows expect the system's message text for each errno value. A
// ConversionRangeError prints its name, the refused value and the inclusive range.
std::vector<TextCase> text_cases() {
    return {
        {"incorrect_id", DxlError::incorrect_id(1, 2), "Incorrect id (1 instead of 2)"},
        {"incorrect_id_swapped", DxlError::incorrect_id(2, 1), "Incorrect id (2 instead of 1)"},
        {"incorrect_id_unsigned", DxlError::incorrect_id(255, 0), "Incorrect id (255 instead of 0)"},
        {"incorrect_id_unsigned_swapped", DxlError::incorrect_id(0, 255),
         "Incorrect id (0 instead of 255)"},
        {"conversion_range", ConversionRangeError{"goal_speed", 40000, -32767, 32767},
         "goal_speed value 40000 out of range [-32767, 32767]"},
        {"conversion_range_negative", ConversionRangeError{"offset", -5000, -4095, 4095},
         "offset value -5000 out of range [-4095, 4095]"},
        {"not_a_number", NotANumberError{"goal_position"}, "goal_position value nan is not a number"},
        {"serial_timed_out", SerialError::timed_out(), "Operation timed out"},
        {"serial_not_a_terminal", SerialError::os(ENOTTY), "Not a typewriter"},
        {"serial_missing", SerialError::os(ENOENT), "No such file or directory"},
        {"serial_lock_held", SerialError{SerialError::Kind::LockHeld},
         "Unable to acquire exclusive lock on serial port"},
        {"serial_settings", SerialError{SerialError::Kind::SettingsMismatch},
         "Settings did not apply correctly"},
        {"internal_failure", InternalFailure{"Group write refused: no device ids"},
         "Group write refused: no device ids"},
    };
}

class ErrorText : public ::testing::TestWithParam<TextCase> {};

// Each parameter is checked only through OperationError::text().
TEST_P(ErrorText, Displays) { EXPECT_EQ(GetParam().error.text(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Errors, ErrorText, ::testing::ValuesIn(text_cases()),
                         [](const auto& info) { return info.param.name; });

// The same kind of communication error, built once in each protocol family, together with the
// single text that both must display.
struct VariantCase {
    DxlError dynamixel;
    FeetechError feetech;
    std::string text;
};

class CommunicationErrorText : public ::testing::TestWithParam<VariantCase> {};

// The text is independent of the family; the next test shows that is() still tells the two
// families apart.
TEST_P(CommunicationErrorText, IsTheSameInBothFamilies) {
    const VariantCase& c = GetParam();
    EXPECT_EQ(OperationError(c.dynamixel).text(), c.text);
    EXPECT_EQ(OperationError(c.feetech).text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CommunicationErrorText,
    ::testing::Values(VariantCase{DxlError::checksum(), FeetechError::checksum(), "Checksum error"},
                      VariantCase{DxlError::parsing(), FeetechError::parsing(), "Parsing error"},
                      VariantCase{DxlError::timeout(), FeetechError::timeout(), "Timeout error"},
                      VariantCase{DxlError::incorrect_id(5, 3), FeetechError::incorrect_id(5, 3),
                                  "Incorrect id (5 instead of 3)"},
                      VariantCase{DxlError::unsupported(), FeetechError::unsupported(),
                                  "Operation not supported"}));

// is() compares the family as well as the kind. Two errors with identical text, such as the two
// timeouts, are therefore still unequal.
TEST(OperationError, KeepsTheFamiliesApart) {
    const OperationError e = FeetechError::timeout();
    EXPECT_TRUE(e.is(FeetechError::timeout()));
    EXPECT_FALSE(e.is(DxlError::timeout()));
}

// `name` is a local copy in its own array, so its address differs from that of the literal
// "offset". The first is() can only hold if the names are compared by content. The false cases
// change one field at a time: the name, then the value. The last one shows that a NotANumberError
// never matches a ConversionRangeError, even when the names are the same.
TEST(ConversionRefusals, CompareTheNameByText) {
    // Two buffers holding one text: equal wherever each copy lives.
    char name[] = "offset";
    const ConversionRangeError stored{"offset", 5000, -4095, 4095};
    EXPECT_TRUE(OperationError(stored).is(ConversionRangeError{name, 5000, -4095, 4095}));
    EXPECT_FALSE(OperationError(stored).is(ConversionRangeError{"offse", 5000, -4095, 4095}));
    EXPECT_FALSE(OperationError(stored).is(ConversionRangeError{name, 5001, -4095, 4095}));
    EXPECT_TRUE(OperationError(NotANumberError{"offset"}).is(NotANumberError{name}));
    EXPECT_FALSE(OperationError(NotANumberError{"offset"}).is(NotANumberError{"offse"}));
    EXPECT_FALSE(OperationError(NotANumberError{"offset"}).is(stored));
}

// An error type of some layer above the core, which the core never names.
struct OtherLayerError {
    // The defaulted == is what lets is() compare two values of this type. text_of below supplies
    // its display text, which OperationError::text() returns, as the test checks.
    int code;
    friend bool operator==(const OtherLayerError&, const OtherLayerError&) = default;
};
std::string text_of(const OtherLayerError& e) { return "other layer " + std::to_string(e.code); }

// A foreign error matches only a value of its own type that compares equal. It never matches a
// core error, and a core error never matches it.
TEST(ForeignError, KeepsItsTypeValueAndText) {
    const OperationError other = OtherLayerError{7};
    const OperationError range = ConversionRangeError{"offset", 7, -4095, 4095};
    EXPECT_EQ(other.text(), "other layer 7");
    EXPECT_TRUE(other.is(OtherLayerError{7}));
    EXPECT_FALSE(other.is(OtherLayerError{8}));
    EXPECT_FALSE(other.is(ConversionRangeError{"offset", 7, -4095, 4095}));
    EXPECT_FALSE(range.is(OtherLayerError{7}));
    EXPECT_FALSE(range.is(SerialError::timed_out()));
}

}  // namespace
}  // namespace tarvik

// The refusals a register's value meets as it becomes a device code: a value
// out of the range the conversion can hold, and a float that is not a number.
// The bus core carries them through Results without knowing them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace tarvik::servo {

struct ConversionRangeError {
    const char* what;
    std::int64_t value;
    std::int64_t min;
    std::int64_t max;
    // Equal names are equal texts: two copies of one literal need not share an address.
    friend bool operator==(const ConversionRangeError& a, const ConversionRangeError& b) {
        return std::string_view(a.what) == std::string_view(b.what) && a.value == b.value &&
               a.min == b.min && a.max == b.max;
    }
};

// "<what> value <value> out of range [<min>, <max>]"
std::string text_of(const ConversionRangeError& e);

// A NaN given for a register whose value becomes a device code: no code is
// made of it. `what` is the register's name.
struct NotANumberError {
    const char* what;
    friend bool operator==(const NotANumberError& a, const NotANumberError& b) {
        return std::string_view(a.what) == std::string_view(b.what);
    }
};

// "<what> value nan is not a number"
std::string text_of(const NotANumberError& e);

}  // namespace tarvik::servo

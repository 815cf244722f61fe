// The refusal of a unit conversion: a value the register cannot hold. The
// bus core carries it through Results without knowing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace tarvik::servo::conversion {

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

}  // namespace tarvik::servo::conversion

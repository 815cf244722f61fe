/*
 * Formats a conversion range refusal as readable text.
 */
#include "servo/conversion/range_error.hpp"

namespace tarvik::servo::conversion {

std::string text_of(const ConversionRangeError& e) {
    // Example: what "speed", value 1100, min 0, max 1023 gives "speed value 1100 out of range [0,
    // 1023]".
    return std::string(e.what) + " value " + std::to_string(e.value) + " out of range [" +
           std::to_string(e.min) + ", " + std::to_string(e.max) + "]";
}

static_assert(CarriedError<ConversionRangeError>);

}  // namespace tarvik::servo::conversion

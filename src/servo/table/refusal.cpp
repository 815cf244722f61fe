/*
 * Formats both refusals as the texts their header shows, and checks that each meets CarriedError
 * so that Results can carry it.
 */
#include "servo/table/refusal.hpp"

namespace tarvik::servo {

std::string text_of(const ConversionRangeError& e) {
    return std::string(e.what) + " value " + std::to_string(e.value) + " out of range [" +
           std::to_string(e.min) + ", " + std::to_string(e.max) + "]";
}

std::string text_of(const NotANumberError& e) {
    return std::string(e.what) + " value nan is not a number";
}

static_assert(CarriedError<ConversionRangeError>);
static_assert(CarriedError<NotANumberError>);

}  // namespace tarvik::servo

/*
 * Turns the core's error values into the text users see. Protocol errors of both families share
 * one wording. Serial errors are named by their kind, or by the operating-system error number they
 * saved. OperationError::text chooses among these by the alternative it holds, and a text is built
 * only when it is asked for.
 */
#include "core/error.hpp"

#include <cerrno>
#include <cstring>

namespace tarvik {

std::string communication_error_text(CommunicationErrorCode code, std::uint8_t received,
                                     std::uint8_t expected) {
    switch (code) {
        case CommunicationErrorCode::ChecksumError: return "Checksum error";
        case CommunicationErrorCode::ParsingError: return "Parsing error";
        case CommunicationErrorCode::TimeoutError: return "Timeout error";
        case CommunicationErrorCode::IncorrectId:
            // Only this code uses the two ids. For example, received 3 and expected 5 give
            // "Incorrect id (3 instead of 5)".
            return "Incorrect id (" + std::to_string(received) + " instead of " +
                   std::to_string(expected) + ")";
        case CommunicationErrorCode::Unsupported: return "Operation not supported";
    }
    // Reached only when the code holds a value that is none of the enumerators.
    return "Unknown error";
}

std::string text_of(const SerialError& e) {
    switch (e.kind) {
        case SerialError::Kind::TimedOut: return "Operation timed out";
        case SerialError::Kind::LockHeld: return "Unable to acquire exclusive lock on serial port";
        case SerialError::Kind::SettingsMismatch: return "Settings did not apply correctly";
        case SerialError::Kind::Closed: return "Serial port closed by the other side";
        case SerialError::Kind::Interrupted: return std::strerror(EINTR);
        case SerialError::Kind::Os:
            // The terminal-less device's classic name, as users of serial
            // ports know it.
            if (e.errnum == ENOTTY) return "Not a typewriter";
            // Every other error number gets the system's own message for it.
            return std::strerror(e.errnum);
    }
    return "Unknown serial error";
}

std::string OperationError::text() const {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, InternalFailure>) {
                return e.message;
            } else if constexpr (std::is_same_v<E, ForeignError>) {
                // The carried error's own text_of, reached through the type entry stored when it
                // was wrapped.
                return e.text();
            } else if constexpr (std::is_same_v<E, dynamixel_protocol::CommunicationErrorKind> ||
                                 std::is_same_v<E, feetech_protocol::CommunicationErrorKind>) {
                return communication_error_text(e.code, e.received, e.expected);
            } else {
                // SerialError is the only alternative of Value left by the branches above.
                return text_of(e);
            }
        },
        value_);
}

}  // namespace tarvik

/*
 * Builds the messages of requests refused before they reach the wire: a packet too long for its
 * format, and a group write that cannot be sent.
 */
#include "bus/operations.hpp"

namespace tarvik::bus {

InternalFailure packet_too_long(std::size_t params, std::size_t max) {
    return {"Request refused: " + std::to_string(params) +
            " parameter bytes do not fit in one packet (at most " + std::to_string(max) + ")"};
}

InternalFailure group_write_refused(const char* why) {
    return {std::string("Group write refused: ") + why};
}

}  // namespace tarvik::bus

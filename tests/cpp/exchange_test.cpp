// Sending a request: draining the input, then writing the packet.
#include <gtest/gtest.h>

#include <cerrno>

#include "protocols.hpp"

namespace tarvik::testing {
namespace {

// The FakeLink record of the ping write. FF FF is the header, then id 01, length 02, instruction
// 01. The checksum is the inverted low byte of 0x01+0x02+0x01 = 0x04, which is 0xFB.
const std::string kPing = "write FF FF 01 02 01 FB";

// Sends a ping to id 1 in a one-byte-length framing.
Status send_ping(Link& link, Proto proto = Proto::V1) {
    // Both framings build the same ping to id 1; the family only decides which error kinds a
    // failure maps to.
    if (proto == Proto::Feetech) {
        bus::InstructionPacket<bus::FeetechFormat> packet(1, bus::Instruction::Ping);
        return bus::send_instruction_packet(link, packet);
    }
    bus::InstructionPacket<bus::V1Format> packet(1, bus::Instruction::Ping);
    return bus::send_instruction_packet(link, packet);
}

// One drain scenario. `calls` is the exact sequence of link calls expected, and `error` is the
// expected failure text. `waiting` overrides bytes_waiting answers until it runs out; after that
// the link reports the real input size.
struct DrainCase {
    std::string name;
    std::size_t stale;                  // bytes waiting before the request
    std::deque<std::uint32_t> waiting;  // scripted bytes_waiting answers
    std::deque<std::size_t> arrivals;   // bytes arriving during each pause
    std::vector<std::string> calls;
    std::string error;  // "" when the packet goes out
};

// Each drain round checks bytes_waiting, reads the count again, reads those bytes, pauses, then
// checks again. count_falls_to_zero: the script answers 3 and then 0, so nothing is read.
// settles_on_the_last_check: the third pause brings 0 bytes, so the check after it lets the write
// go out. keeps_arriving: input is still there after three rounds, so the call gives up with the
// family's "Timeout error" and never writes. announced_bytes_never_come: the read of 4 finds
// nothing, and the link's own "Operation timed out" passes through unchanged.
std::vector<DrainCase> drain_cases() {
    return {
        {"nothing_waiting", 0, {}, {}, {"waiting", kPing}, ""},
        {"three_stale_bytes", 3, {}, {},
         {"waiting", "waiting", "read 3", "pause", "waiting", kPing}, ""},
        {"count_falls_to_zero", 0, {3, 0}, {}, {"waiting", "waiting", "pause", "waiting", kPing}, ""},
        {"settles_on_the_last_check", 2, {}, {2, 2, 0},
         {"waiting", "waiting", "read 2", "pause", "waiting", "waiting", "read 2", "pause",
          "waiting", "waiting", "read 2", "pause", "waiting", kPing},
         ""},
        {"keeps_arriving", 2, {}, {2, 2, 2},
         {"waiting", "waiting", "read 2", "pause", "waiting", "waiting", "read 2", "pause",
          "waiting", "waiting", "read 2", "pause", "waiting"},
         "Timeout error"},
        {"announced_bytes_never_come", 0, {4, 4}, {}, {"waiting", "waiting", "read 4"},
         "Operation timed out"},
    };
}

class Drain : public ::testing::TestWithParam<DrainCase> {};

TEST_P(Drain, CallsTheLinkInOrder) {
    const DrainCase& c = GetParam();
    FakeLink link;
    // Stale bytes are filled with 0x55, which is distinct from the 0xAA that pauses add.
    link.input.assign(c.stale, 0x55);
    link.waiting_script = c.waiting;
    link.arrivals_per_pause = c.arrivals;
    const Status s = send_ping(link);
    EXPECT_EQ(link.calls, c.calls);
    if (c.error.empty()) {
        EXPECT_TRUE(s.ok()) << s.error().text();
    } else {
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().text(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Exchange, Drain, ::testing::ValuesIn(drain_cases()),
                         [](const auto& info) { return info.param.name; });

class SendFailure : public ::testing::TestWithParam<Proto> {};

// One byte is waiting and one more arrives at each of the three pauses, so the input never
// empties. The result is the family's timeout, and nothing reaches the wire.
TEST_P(SendFailure, InputThatKeepsArrivingIsATimeoutOfTheFamily) {
    FakeLink link;
    link.feed("AA");
    link.arrivals_per_pause = {1, 1, 1};
    const Status s = send_ping(link, GetParam());
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(is_comm_error(GetParam(), s.error(), CommunicationErrorCode::TimeoutError));
    EXPECT_TRUE(link.written.empty());
}

// A failed write is reported as the family's "Timeout error", not as the OS error text.
TEST_P(SendFailure, AFailedWriteIsATimeoutOfTheFamily) {
    FakeLink link;
    link.write_error = SerialError::os(EIO);
    const Status s = send_ping(link, GetParam());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text(), "Timeout error");
    EXPECT_TRUE(is_comm_error(GetParam(), s.error(), CommunicationErrorCode::TimeoutError));
}

// An interrupted write is the exception to the mapping above: it keeps its own SerialError.
TEST_P(SendFailure, AWriteThatASignalEndedKeepsItsError) {
    FakeLink link;
    link.write_error = SerialError::interrupted();
    const Status s = send_ping(link, GetParam());
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().is_interrupted());
    EXPECT_EQ(s.error().text(), "Interrupted system call");
}

INSTANTIATE_TEST_SUITE_P(Framings, SendFailure, ::testing::Values(Proto::V1, Proto::Feetech),
                         [](const auto& info) { return to_string(info.param); });

// A failure of bytes_waiting is returned unchanged and ends the call at once, so it is the only
// call the link records.
TEST(SendInstructionPacket, ABytesWaitingFailureKeepsItsOwnText) {
    FakeLink link;
    link.waiting_error = SerialError::os(EIO);
    const Status s = send_ping(link);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().is(SerialError::os(EIO)));
    EXPECT_EQ(s.error().text(), "Input/output error");
    EXPECT_EQ(link.calls, std::vector<std::string>{"waiting"});
}

// Sending succeeds with nothing to drain. The missing reply only appears in the status read, as
// the link's serial timeout.
TEST(SendInstructionPacket, ASilentDeviceTimesOutOnlyInTheStatusRead) {
    FakeLink link;
    auto packet = bus::InstructionPacket<bus::V2Format>(1, bus::Instruction::Ping);
    ASSERT_TRUE(bus::send_instruction_packet(link, packet).ok());
    auto answer = bus::read_status_packet<bus::V2Format>(link, 1);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().text(), "Operation timed out");
}

}  // namespace
}  // namespace tarvik::testing

// Wire bytes of the instruction packets and the checks of the status readers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "protocols.hpp"

namespace tarvik::testing {
namespace {

using bus::Crc16;

// ---------------------------------------------------------------------------
// Instruction packets: each operation's complete frame.

struct WireCase {
    std::string name;
    Proto proto;
    // Receives a fresh Handler for the case's framing and a FakeLink with no input queued; any
    // result is discarded, so only the bytes it writes are checked.
    std::function<void(const Handler&, FakeLink&)> call;
    // The expected bytes are space-separated uppercase hex pairs, in the form produced by
    // written_hex().
    std::string frame;
};

// Names repeat across framings, such as ping and read, so each name only has to be unique within
// its framing. factory_reset_keep_both and factory_reset_keep_id_and_baud expect the same frame,
// so under 2.0 the second flag alone selects that parameter. The sync_write cases with a surplus
// item expect the third data item to be left out when only two ids are given.
std::vector<WireCase> wire_cases() {
    return {
        // Dynamixel 2.0
        {"ping", Proto::V2, [](auto& h, auto& l) { (void)h.ping(l, 1); },
         "FF FF FD 00 01 03 00 01 19 4E"},
        {"reboot", Proto::V2, [](auto& h, auto& l) { (void)h.reboot(l, 1); },
         "FF FF FD 00 01 03 00 08 2F 4E"},
        {"read", Proto::V2, [](auto& h, auto& l) { (void)h.read(l, 1, 37, 2); },
         "FF FF FD 00 01 07 00 02 25 00 02 00 2D 95"},
        {"write", Proto::V2, [](auto& h, auto& l) { (void)h.write(l, 1, 24, {1}); },
         "FF FF FD 00 01 06 00 03 18 00 01 38 E2"},
        // an FD follows every FF FF FD; the length and the CRC count it
        {"write_stuffed", Proto::V2,
         [](auto& h, auto& l) { (void)h.write(l, 1, 116, {0xFF, 0xFF, 0xFD, 0x00}); },
         "FF FF FD 00 01 0A 00 03 74 00 FF FF FD FD 00 21 E7"},
        {"write_stuffed_at_the_end", Proto::V2,
         [](auto& h, auto& l) { (void)h.write(l, 1, 0x10, {0xFF, 0xFF, 0xFD}); },
         "FF FF FD 00 01 09 00 03 10 00 FF FF FD FD A4 65"},
        {"write_stuffed_twice", Proto::V2,
         [](auto& h, auto& l) { (void)h.write(l, 1, 0x10, {0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFD}); },
         "FF FF FD 00 01 0D 00 03 10 00 FF FF FD FD FF FF FD FD E1 BE"},
        {"sync_write_stuffed", Proto::V2,
         [](auto& h, auto& l) {
             (void)h.sync_write(l, {1, 2}, 116, {{0xFF, 0xFF, 0xFD, 0xFF}, {0x00, 0xFF, 0xFF, 0xFD}});
         },
         "FF FF FD 00 FE 13 00 83 74 00 04 00 01 FF FF FD FD FF 02 00 FF FF FD FD FE 90"},
        {"factory_reset_keep_both", Proto::V2,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, true, true); },
         "FF FF FD 00 01 04 00 06 02 AB E6"},
        {"factory_reset_keep_id_and_baud", Proto::V2,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, false, true); },
         "FF FF FD 00 01 04 00 06 02 AB E6"},
        {"factory_reset_keep_id", Proto::V2,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, true, false); },
         "FF FF FD 00 01 04 00 06 01 A1 E6"},
        {"factory_reset_keep_nothing", Proto::V2,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, false, false); },
         "FF FF FD 00 01 04 00 06 FF A6 64"},
        {"sync_read", Proto::V2, [](auto& h, auto& l) { (void)h.sync_read(l, {1, 2}, 37, 2); },
         "FF FF FD 00 FE 09 00 82 25 00 02 00 01 02 67 7A"},
        {"sync_read_no_ids", Proto::V2, [](auto& h, auto& l) { (void)h.sync_read(l, {}, 37, 2); },
         "FF FF FD 00 FE 07 00 82 25 00 02 00 0E DB"},
        {"sync_write", Proto::V2,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 30, {{0x00, 0x02}, {0xFF, 0x01}}); },
         "FF FF FD 00 FE 0D 00 83 1E 00 02 00 01 00 02 02 FF 01 05 AD"},
        {"sync_write_no_ids", Proto::V2, [](auto& h, auto& l) { (void)h.sync_write(l, {}, 30, {{5}}); },
         "FF FF FD 00 FE 07 00 83 1E 00 01 00 7C 8D"},
        // Dynamixel 1.0
        {"ping", Proto::V1, [](auto& h, auto& l) { (void)h.ping(l, 1); }, "FF FF 01 02 01 FB"},
        {"read_one_byte", Proto::V1, [](auto& h, auto& l) { (void)h.read(l, 1, 0x2B, 1); },
         "FF FF 01 04 02 2B 01 CC"},
        {"read", Proto::V1, [](auto& h, auto& l) { (void)h.read(l, 1, 36, 2); },
         "FF FF 01 04 02 24 02 D2"},
        {"factory_reset", Proto::V1,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, false, false); }, "FF FF 01 02 06 F6"},
        {"sync_write", Proto::V1,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 30, {{0x00, 0x02}, {0xFF, 0x01}}); },
         "FF FF FE 0A 83 1E 02 01 00 02 02 FF 01 4F"},
        {"sync_write_surplus_item", Proto::V1,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 30, {{7}, {8}, {9}}); },
         "FF FF FE 08 83 1E 01 01 07 02 08 45"},
        {"sync_write_empty_items", Proto::V1,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 30, {{}, {}}); },
         "FF FF FE 06 83 1E 00 01 02 57"},
        // Feetech
        {"ping", Proto::Feetech, [](auto& h, auto& l) { (void)h.ping(l, 1); }, "FF FF 01 02 01 FB"},
        {"read", Proto::Feetech, [](auto& h, auto& l) { (void)h.read(l, 1, 56, 2); },
         "FF FF 01 04 02 38 02 BE"},
        {"write", Proto::Feetech, [](auto& h, auto& l) { (void)h.write(l, 1, 40, {1}); },
         "FF FF 01 04 03 28 01 CE"},
        {"write_unstuffed", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.write(l, 1, 40, {0xFF, 0xFF, 0xFD}); },
         "FF FF 01 06 03 28 FF FF FD D2"},
        {"reboot", Proto::Feetech, [](auto& h, auto& l) { (void)h.reboot(l, 1); },
         "FF FF 01 02 08 F4"},
        {"factory_reset", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.factory_reset(l, 1, false, false); }, "FF FF 01 02 06 F6"},
        {"sync_read", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.sync_read(l, {1, 2}, 56, 2); },
         "FF FF FE 06 82 38 02 01 02 3C"},
        {"sync_read_no_ids", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.sync_read(l, {}, 56, 2); }, "FF FF FE 04 82 38 02 41"},
        {"sync_write", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 42, {{0x00, 0x08}, {0x00, 0x08}}); },
         "FF FF FE 0A 83 2A 02 01 00 08 02 00 08 35"},
        {"sync_write_surplus_item", Proto::Feetech,
         [](auto& h, auto& l) { (void)h.sync_write(l, {1, 2}, 42, {{5}, {6}, {7}}); },
         "FF FF FE 08 83 2A 01 01 05 02 06 3D"},
    };
}

class WireFrame : public ::testing::TestWithParam<WireCase> {};

// Builds the handler from the case's framing, runs the operation against an empty FakeLink, and
// compares everything written as one hex string. A single wrong, missing or extra byte fails the
// test.
TEST_P(WireFrame, IsWrittenByteForByte) {
    const WireCase& c = GetParam();
    FakeLink link;
    c.call(Handler(c.proto), link);
    EXPECT_EQ(link.written_hex(), c.frame);
}

// ValuesIn copies the vector from wire_cases() once, when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Operations, WireFrame, ::testing::ValuesIn(wire_cases()),
                         [](const auto& info) {
                             // Prefixing the framing keeps test names unique: the three ping cases
                             // become separate tests for V2, V1 and Feetech.
                             return to_string(info.param.proto) + "_" + info.param.name;
                         });

// ---------------------------------------------------------------------------
// Checksums and the longest packets.

TEST(Crc16, MatchesTheCatalogueCheckValue) {
    // The nine ASCII digits are the usual check input for a CRC; the test compares Crc16::of over
    // them with a fixed value.
    const std::string check = "123456789";
    const Bytes bytes(check.begin(), check.end());
    EXPECT_EQ(Crc16::of(bytes), 0xFEE8);
}

// Runs once for each framing and builds a write whose parameters exactly fill the packet's length
// field, then one byte more.
class LongestPacket : public ::testing::TestWithParam<Proto> {
protected:
    // Largest parameter count the length field allows. Under 2.0 the two-byte length also counts
    // the instruction and the two CRC bytes, so 65532 + 3 = 65535. Under the one-byte framings it
    // counts the instruction and the checksum, so 253 + 2 = 255.
    std::size_t max_params() const { return GetParam() == Proto::V2 ? 65532 : 253; }
    // A write carries the address (two bytes under 2.0) and then the data.
    std::size_t data_for(std::size_t params) const {
        // For example, under 2.0 a 65532-byte parameter block holds 65530 data bytes. Under V1 or
        // Feetech, 253 parameters hold 252 data bytes.
        return params - (GetParam() == Proto::V2 ? 2 : 1);
    }
};

TEST_P(LongestPacket, FillsTheLengthField) {
    FakeLink link;
    (void)Handler(GetParam()).write(link, 1, 0, Bytes(data_for(max_params()), 0x00));
    if (GetParam() == Proto::V2) {
        // Ten bytes of framing surround the parameters: seven header bytes (marker, id, two length
        // bytes), the instruction, and two CRC bytes. The length bytes at indices 5 and 6 must
        // both be 0xFF, for 65535.
        ASSERT_EQ(link.written.size(), max_params() + 10);
        EXPECT_EQ(link.written[5], 0xFF);
        EXPECT_EQ(link.written[6], 0xFF);
    } else {
        // Six bytes of framing: two marker bytes, id, length, instruction and checksum. The length
        // at index 3 must be 0xFF, for 255.
        ASSERT_EQ(link.written.size(), max_params() + 6);
        EXPECT_EQ(link.written[3], 0xFF);
    }
}

// A write one parameter byte too long for the framing must fail before any I/O takes place.
TEST_P(LongestPacket, OneByteMoreIsRefusedWithoutTouchingTheLink) {
    FakeLink link;
    // Queued input gives the handler something it could read, so an empty calls list shows that it
    // neither wrote nor read.
    link.feed("01 02 03");
    const Status s = Handler(GetParam()).write(link, 1, 0, Bytes(data_for(max_params() + 1), 0x00));
    ASSERT_FALSE(s.ok());
    // The refusal has to be reported as an internal failure, not as a serial or protocol error.
    EXPECT_TRUE(s.error().is_internal_failure());
    EXPECT_TRUE(link.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Framings, LongestPacket,
                         ::testing::Values(Proto::V1, Proto::V2, Proto::Feetech),
                         [](const auto& info) { return to_string(info.param); });

// Under 2.0 the limit applies to the parameters as sent, stuffed.
struct StuffedLimitCase {
    std::string name;
    // Unstuffed count; the test builds params - 2 data bytes so that, with the two-byte address,
    // the total is params.
    std::size_t params;  // before stuffing: address (2 bytes) and data
    bool with_run;       // the data holds one FF FF FD
    // When this is set, the write must fail with exactly this text and must not touch the link.
    std::string refusal;  // "" when the packet goes out
};

class StuffedLimit : public ::testing::TestWithParam<StuffedLimitCase> {};

// Shows that the 65532 limit is checked after stuffing. One FF FF FD run adds one FD: 65531 + 1 =
// 65532 still goes out, while 65532 + 1 = 65533 is refused.
TEST_P(StuffedLimit, CountsTheAddedBytes) {
    const StuffedLimitCase& c = GetParam();
    Bytes data(c.params - 2, 0x00);
    if (c.with_run) {
        // Places the run well inside the data, at data indices 100 to 102, away from the header
        // and the CRC.
        data[100] = 0xFF;
        data[101] = 0xFF;
        data[102] = 0xFD;
    }
    FakeLink link;
    const Status s = Handler(Proto::V2).write(link, 1, 0, data);
    if (!c.refusal.empty()) {
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().is_internal_failure());
        EXPECT_EQ(s.error().text(), c.refusal);
        EXPECT_TRUE(link.calls.empty());
        return;
    }
    // A packet that goes out always ends up at the maximum size here: either 65532 bytes with no
    // run, or 65531 bytes plus the one stuffed FD.
    ASSERT_EQ(link.written.size(), 65532u + 10);
    EXPECT_EQ(link.written[5], 0xFF);
    EXPECT_EQ(link.written[6], 0xFF);
    if (c.with_run) {
        // Data starts after 10 framing bytes (7 header, instruction, 2 address bytes), so
        // data[99]..data[102] sit at indices 109..112 and the added FD at 113: "00 FF FF FD FD".
        EXPECT_EQ(hex(ByteSpan(link.written).subspan(109, 5)), "00 FF FF FD FD");
    }
}

INSTANTIATE_TEST_SUITE_P(
    V2, StuffedLimit,
    ::testing::Values(
        StuffedLimitCase{"longest_without_run", 65532, false, ""},
        StuffedLimitCase{"one_short_with_run", 65531, true, ""},
        StuffedLimitCase{"longest_with_run", 65532, true,
                         "Request refused: 65533 parameter bytes do not fit in one packet "
                         "(at most 65532)"}),
    [](const auto& info) { return info.param.name; });

// Stuffing of a frame and its undoing, from the instruction byte on. The
// head before it is FF FF FD 00 FF FF FF: it never takes part in a run.
struct StuffCase {
    // Identifies the case; it is also used as the test name.
    std::string name;
    std::string plain;    // instruction byte and parameters
    std::string stuffed;  // as they go on the wire
};

class Stuffing : public ::testing::TestWithParam<StuffCase> {};

// Checks both directions. stuff() works on the whole frame but must leave the seven head bytes
// unchanged. unstuff() works on the received bytes in place and returns how many bytes it kept.
// Only that prefix is compared, because bytes after it are not guaranteed.
TEST_P(Stuffing, AddsAnFdAfterEachRunAndDropsItAgain) {
    const StuffCase& c = GetParam();
    // The head ends in FF FF FF, so a plain byte that starts with FD would complete a run if
    // stuff() counted the head. The head_not_counted case depends on this.
    const Bytes head = hex("FF FF FD 00 FF FF FF");
    Bytes frame = head;
    for (std::uint8_t b : hex(c.plain)) frame.push_back(b);
    bus::V2Format::stuff(frame);
    EXPECT_EQ(hex(ByteSpan(frame).first(head.size())), hex(head));
    EXPECT_EQ(hex(ByteSpan(frame).subspan(head.size())), c.stuffed);

    Bytes received = hex(c.stuffed);
    // Anything past the kept count is not part of the result.
    const std::size_t kept = bus::V2Format::unstuff(received);
    EXPECT_EQ(hex(ByteSpan(received).first(kept)), c.plain);
}

// Each case keeps the instruction byte at the start so that runs begin at different offsets.
// run_after_a_third_ff gets its FD only after the last two FFs. run_followed_by_fd shows that an
// FD already in the data is not treated as the stuffing byte.
INSTANTIATE_TEST_SUITE_P(
    V2, Stuffing,
    ::testing::Values(StuffCase{"no_run", "03 74 00 FF FF 00 FD", "03 74 00 FF FF 00 FD"},
                      StuffCase{"run_inside", "03 74 00 FF FF FD 00", "03 74 00 FF FF FD FD 00"},
                      StuffCase{"run_at_the_end", "03 FF FF FD", "03 FF FF FD FD"},
                      StuffCase{"two_runs", "03 FF FF FD FF FF FD", "03 FF FF FD FD FF FF FD FD"},
                      StuffCase{"run_after_a_third_ff", "03 FF FF FF FD", "03 FF FF FF FD FD"},
                      StuffCase{"run_followed_by_fd", "03 FF FF FD FD", "03 FF FF FD FD FD"},
                      StuffCase{"run_from_the_first_byte", "FF FF FD", "FF FF FD FD"},
                      // with the head's FF FF, an FD first would end a run
                      StuffCase{"head_not_counted", "FD 00 FF FD", "FD 00 FF FD"}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Status readers: checks in order, the first failure wins.

struct StatusCase {
    std::string name;
    std::string input;
    std::uint8_t expected_id;
    // When this is set, a successful read is expected. When it is empty, error holds the expected
    // failure text.
    std::optional<Bytes> params;  // success: these parameters
    std::string error;            // failure: this text
    // How many fed bytes the reader must leave unconsumed, which shows where it stopped reading.
    std::size_t left = 0;         // bytes still unread afterwards
    // Compared with the captured standard output, so every case also asserts what the reader must
    // not print.
    std::string printed = "";     // standard output of the call
};

// Chooses the frame format at compile time for each framing value, so one table of cases can run
// against every reader.
Result<bus::StatusPacket> read_status(Proto proto, Link& link, std::uint8_t id) {
    switch (proto) {
        case Proto::V1: return bus::read_status_packet<bus::V1Format>(link, id);
        case Proto::V2: return bus::read_status_packet<bus::V2Format>(link, id);
        case Proto::Feetech: return bus::read_status_packet<bus::FeetechFormat>(link, id);
    }
    // Reached only for a Proto value outside the three listed cases.
    return InternalFailure{"unknown framing"};
}

void check_status_read(Proto proto, const StatusCase& c) {
    FakeLink link;
    link.feed(c.input);
    ::testing::internal::CaptureStdout();
    auto r = read_status(proto, link, c.expected_id);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    // On success, the packet's id and unstuffed parameters are checked. The Incorrect id check is
    // skipped here because the reader was given the expected id.
    if (c.params) {
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r->id(), c.expected_id);
        EXPECT_EQ(hex(r->params()), hex(*c.params));
    } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text(), c.error);
        // A timeout is matched by its text and then must also compare equal to the serial timeout
        // error.
        if (c.error == "Operation timed out") {
            EXPECT_TRUE(r.error().is(SerialError::timed_out()));
        } else {
            // A protocol error, of the framing's own family.
            const auto code =
                c.error == "Parsing error"    ? CommunicationErrorCode::ParsingError
                : c.error == "Checksum error" ? CommunicationErrorCode::ChecksumError
                                              : CommunicationErrorCode::IncorrectId;
            EXPECT_TRUE(is_comm_error(proto, r.error(), code));
        }
    }
    // Checked for both success and failure, so the reader must consume exactly the bytes of one
    // packet, or stop exactly where its check fails.
    EXPECT_EQ(link.input.size(), c.left);
}

const std::string kTimedOut = "Operation timed out";

// The order of checks can be read from pairs of cases. bad_crc_before_id fails on the checksum
// even though the id is wrong. length_3_other_id reports the id, not the length.
// header_not_searched leaves 5 bytes, so the reader takes the first bytes as the header instead of
// scanning for it. For short lengths the count of bytes left shrinks as the length grows: 2, 1, 0.
std::vector<StatusCase> v2_status_cases() {
    return {
        {"no_params", "FF FF FD 00 01 04 00 55 00 A1 0C", 1, Bytes{}, ""},
        {"three_params", "FF FF FD 00 01 07 00 55 00 06 04 26 65 5D", 1, hex("06 04 26"), ""},
        {"error_byte_ignored", "FF FF FD 00 01 05 00 55 20 07 41 E1", 1, hex("07"), ""},
        {"following_bytes_stay", "FF FF FD 00 01 04 00 55 00 A1 0C FF FF", 1, Bytes{}, "", 2},
        {"other_id", "FF FF FD 00 01 07 00 55 00 06 04 26 65 5D", 2, {}, "Incorrect id (1 instead of 2)"},
        {"no_status_marker", "FF FF FD 00 01 04 00 00 00 A4 72", 1, {}, "Parsing error"},
        {"length_3", "FF FF FD 00 01 03 00 55 E2 CF", 1, {}, "Parsing error"},
        {"length_3_other_id", "FF FF FD 00 02 03 00 55 E2 F3", 1, {}, "Incorrect id (2 instead of 1)"},
        {"length_0", "FF FF FD 00 01 00 00 AB CD", 1, {}, "Parsing error", 2},
        {"length_1", "FF FF FD 00 01 01 00 AB CD", 1, {}, "Parsing error", 1},
        {"length_2", "FF FF FD 00 01 02 00 AB CD", 1, {}, "Parsing error", 0},
        {"bad_crc", "FF FF FD 00 01 04 00 55 00 A1 0D", 1, {}, "Checksum error"},
        {"bad_crc_before_id", "FF FF FD 00 01 04 00 55 00 A1 0D", 2, {}, "Checksum error"},
        {"bad_header", "FF FF FD 01 01 04 00 55 00 A1 0C", 1, {}, "Parsing error", 4},
        {"header_not_searched", "00 FF FF FD 00 01 04 00 55 00 A1 0C", 1, {}, "Parsing error", 5},
        // stuffed replies: the CRC covers the bytes as received, the
        // parameters are unstuffed
        {"stuffed", "FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E", 1, hex("FF FF FD FF"), ""},
        {"stuffed_at_the_end", "FF FF FD 00 01 08 00 55 00 FF FF FD FD 9A 34", 1,
         hex("FF FF FD"), ""},
        {"stuffed_twice", "FF FF FD 00 01 0C 00 55 00 FF FF FD FD FF FF FD FD 19 16", 1,
         hex("FF FF FD FF FF FD"), ""},
        {"stuffed_from_the_error_byte", "FF FF FD 00 01 07 00 55 FF FF FD FD EC C9", 1,
         hex("FF FD"), ""},
        {"unstuffed_run_taken_as_is", "FF FF FD 00 01 07 00 55 00 FF FF FD C7 49", 1,
         hex("FF FF FD"), ""},
        // a CRC over the unstuffed bytes does not do
        {"crc_over_unstuffed_bytes", "FF FF FD 00 01 08 00 55 00 FF FF FD FD C7 49", 1, {},
         "Checksum error"},
        {"stuffed_other_id", "FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E", 2, {},
         "Incorrect id (1 instead of 2)"},
        {"silent", "", 1, {}, kTimedOut},
        {"silent_after_5_bytes", "FF FF FD 00 01", 1, {}, kTimedOut},
        {"silent_in_body", "FF FF FD 00 01 07 00 55 00", 1, {}, kTimedOut},
    };
}

class V2StatusRead : public ::testing::TestWithParam<StatusCase> {};

// Every V2 case runs through the shared checker with the 2.0 reader.
TEST_P(V2StatusRead, ChecksInOrder) { check_status_read(Proto::V2, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Replies, V2StatusRead, ::testing::ValuesIn(v2_status_cases()),
                         [](const auto& info) { return info.param.name; });

// Shared by V1 and Feetech. A wrong id here is reported as a parsing error, not as Incorrect id. A
// bad checksum also prints a line to stdout with the read and computed values and the bytes
// received.
std::vector<StatusCase> one_byte_status_cases() {
    return {
        {"no_params", "FF FF 01 02 00 FC", 1, Bytes{}, ""},
        {"two_params", "FF FF 01 04 00 20 00 DA", 1, hex("20 00"), ""},
        {"error_byte_ignored", "FF FF 01 03 20 07 D4", 1, hex("07"), ""},
        {"following_bytes_stay", "FF FF 01 02 00 FC FF", 1, Bytes{}, "", 1},
        {"bad_checksum", "FF FF 01 02 00 00", 1, {}, "Checksum error", 0,
         "read crc: 0, computed crc: 252 data: [255, 255, 1, 2, 0, 0]\n"},
        {"bad_checksum_before_id", "FF FF 03 02 00 00", 1, {}, "Checksum error", 0,
         "read crc: 0, computed crc: 250 data: [255, 255, 3, 2, 0, 0]\n"},
        {"other_id", "FF FF 03 02 00 FA", 1, {}, "Parsing error"},
        {"length_0", "FF FF 01 00 AB CD", 1, {}, "Parsing error", 2},
        {"length_1", "FF FF 01 01 AB CD", 1, {}, "Parsing error", 1},
        {"header_FE_FF", "FE FF 01 02 00 FC", 1, {}, "Parsing error", 2},
        {"header_FF_00", "FF 00 01 02 00 FC", 1, {}, "Parsing error", 2},
        {"silent", "", 1, {}, kTimedOut},
        {"silent_in_body", "FF FF 01 04 00", 1, {}, kTimedOut},
    };
}

// The tuple pairs each one-byte case with a framing, so every case is checked against both
// readers.
class OneByteStatusRead : public ::testing::TestWithParam<std::tuple<StatusCase, Proto>> {};

TEST_P(OneByteStatusRead, ChecksInOrder) {
    check_status_read(std::get<1>(GetParam()), std::get<0>(GetParam()));
}

// Combine forms the cross product, giving 13 cases for each of the two framings.
INSTANTIATE_TEST_SUITE_P(Replies, OneByteStatusRead,
                         ::testing::Combine(::testing::ValuesIn(one_byte_status_cases()),
                                            ::testing::Values(Proto::V1, Proto::Feetech)),
                         [](const auto& info) {
                             // The framing prefix keeps names unique, because both framings share
                             // the same case names.
                             return to_string(std::get<1>(info.param)) + "_" +
                                    std::get<0>(info.param).name;
                         });

}  // namespace
}  // namespace tarvik::testing

// The seven device operations of the Dynamixel (1.0, 2.0) and Feetech handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "protocols.hpp"

namespace tarvik::testing {
namespace {

const auto kAllFramings = ::testing::Values(Proto::V1, Proto::V2, Proto::Feetech);

// Names each instantiation after its framing.
std::string framing_name(const ::testing::TestParamInfo<Proto>& info) {
    return to_string(info.param);
}

// rfind(prefix, 0) == 0 is a prefix test, so this counts every "read <n>" entry, from the drain
// and from status reads alike.
std::size_t count_reads(const FakeLink& link) {
    return static_cast<std::size_t>(std::count_if(link.calls.begin(), link.calls.end(), [](auto& c) {
        return c.rfind("read", 0) == 0;
    }));
}

// ---------------------------------------------------------------------------
// ping and reboot: any failed status read is false.

struct BoolCase {
    // The reply is built per framing because answer() frames the same content differently for each
    // protocol.
    std::string name;
    std::uint8_t target;
    std::function<Bytes(Proto)> reply;
    bool expected;
};

// An answer with an error byte (0x08) still counts as answered. An answer from id 2 does not
// count, and neither does one whose last byte, the checksum, has its low bit flipped.
std::vector<BoolCase> bool_cases() {
    return {
        {"answer", 1, [](Proto p) { return answer(p, 1, {}); }, true},
        {"answer_with_error_byte", 1, [](Proto p) { return answer(p, 1, {}, 0x08); }, true},
        {"silent", 1, [](Proto) { return Bytes{}; }, false},
        {"answer_from_other_id", 1, [](Proto p) { return answer(p, 2, {}); }, false},
        {"broken_checksum",
         1,
         [](Proto p) {
             Bytes b = answer(p, 1, {});
             b.back() ^= 0x01;
             return b;
         },
         false},
    };
}

enum class BoolOp { Ping, Reboot };

class PingAndReboot
    : public ::testing::TestWithParam<std::tuple<Proto, BoolOp, BoolCase>> {};

// The failed status reads in these rows come back as an ok result holding false, not as an error.
// That is why r.ok() is asserted for every row. Standard output is captured and thrown away.
TEST_P(PingAndReboot, GiveWhetherTheDeviceAnswered) {
    const auto& [proto, op, c] = GetParam();
    FakeLink link;
    Handler h(proto);
    // The reply arrives after the request: nothing is waiting when it goes out.
    link.waiting_script = {0};
    link.feed(c.reply(proto));
    ::testing::internal::CaptureStdout();
    auto r = op == BoolOp::Ping ? h.ping(link, c.target) : h.reboot(link, c.target);
    (void)::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(*r, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, PingAndReboot,
    ::testing::Combine(kAllFramings, ::testing::Values(BoolOp::Ping, BoolOp::Reboot),
                       ::testing::ValuesIn(bool_cases())),
    [](const auto& info) {
        return to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == BoolOp::Ping ? "_ping_" : "_reboot_") +
               std::get<2>(info.param).name;
    });

// ---------------------------------------------------------------------------
// Requests to the broadcast id: no device answers a write, a reboot or a
// factory reset addressed to every device, so these are done once written;
// a ping or a read still waits for its answer.

enum class ToAll { Ping, Read, Write, Reboot, FactoryReset };

// Indexed by the enumerator's value, so kNames must list the names in ToAll's order.
std::string name_of(ToAll op) {
    static const char* const kNames[] = {"ping", "read", "write", "reboot", "factory_reset"};
    return kNames[static_cast<int>(op)];
}

// Runs `op` on device `id`; `answered` gets what ping and reboot give.
Status perform(const Handler& h, FakeLink& link, ToAll op, std::uint8_t id,
               std::optional<bool>& answered) {
    // Only ping and reboot produce a bool, so only they set `answered`, and only on success. The
    // other three operations return just their status.
    switch (op) {
        case ToAll::Ping:
        case ToAll::Reboot: {
            auto r = op == ToAll::Ping ? h.ping(link, id) : h.reboot(link, id);
            if (r.ok()) answered = *r;
            return r;
        }
        case ToAll::Read: return h.read(link, id, 24, 1);
        case ToAll::Write: return h.write(link, id, 24, {1});
        case ToAll::FactoryReset: return h.factory_reset(link, id, false, false);
    }
    // Reached by none of the five enumerators; it keeps every path returning a Status.
    return InternalFailure{"unknown operation"};
}

// `reads_an_answer` says whether the operation waits for a reply when it is sent to the broadcast
// id.
struct BroadcastCase {
    ToAll op;
    bool reads_an_answer;
};

class Broadcast : public ::testing::TestWithParam<std::tuple<Proto, BroadcastCase>> {};

// 0xFE is the broadcast id. calls[0] is the drain check (scripted to 0), so the write must be
// calls[1]. The id sits at byte 4 under V2 (FF FF FD 00 id) and at byte 2 otherwise (FF FF id).
TEST_P(Broadcast, WaitsOnlyForTheAnswersThatCome) {
    const auto& [proto, c] = GetParam();
    const Handler h(proto);
    FakeLink link;
    link.waiting_script = {0};
    // What a device that took the request for itself would say: read only
    // where an answer is awaited, and then taken for somebody else's.
    link.feed(answer(proto, 1, {}));
    ::testing::internal::CaptureStdout();
    std::optional<bool> answered;
    const Status status = perform(h, link, c.op, 0xFE, answered);
    (void)::testing::internal::GetCapturedStdout();
    ASSERT_GE(link.calls.size(), 2u);
    EXPECT_EQ(link.calls[1].substr(0, 6), "write ");
    EXPECT_EQ(link.written[proto == Proto::V2 ? 4 : 2], 0xFE);
    if (c.reads_an_answer) {
        EXPECT_GT(count_reads(link), 0u);
        // The answer is device 1's, not 254's: a ping is false, a read fails.
        EXPECT_FALSE(status.ok() && answered.value_or(true));
    } else {
        // Exactly two calls means the request was written and the reply left in `input` was never
        // read.
        EXPECT_EQ(link.calls.size(), 2u);  // the drain check and the write, nothing read
        EXPECT_TRUE(status.ok()) << status.error().text();
        // A broadcast reboot counts as answered without reading anything.
        if (c.op == ToAll::Reboot) {
            EXPECT_EQ(answered, true);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, Broadcast,
    ::testing::Combine(kAllFramings,
                       ::testing::Values(BroadcastCase{ToAll::Ping, true},
                                         BroadcastCase{ToAll::Read, true},
                                         BroadcastCase{ToAll::Write, false},
                                         BroadcastCase{ToAll::Reboot, false},
                                         BroadcastCase{ToAll::FactoryReset, false})),
    [](const auto& info) {
        return to_string(std::get<0>(info.param)) + "_" + name_of(std::get<1>(info.param).op);
    });

// ---------------------------------------------------------------------------
// A wait that a signal ended ends the operation with that error: never a
// timeout, and never a `false` from ping or reboot.

class Interrupted : public ::testing::TestWithParam<std::tuple<Proto, ToAll>> {};

// Nothing is fed, so the drain finds no input and the request goes out. The first status read then
// finds no input and ends with read_error instead of a timeout, including for ping and reboot,
// which would otherwise give false.
TEST_P(Interrupted, EndsTheOperationAsInterrupted) {
    const auto& [proto, op] = GetParam();
    const Handler h(proto);
    FakeLink link;
    link.read_error = SerialError::interrupted();
    std::optional<bool> answered;
    const Status status = perform(h, link, op, 1, answered);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().is_interrupted()) << status.error().text();
    EXPECT_EQ(status.error().text(), "Interrupted system call");
}

std::string interrupted_name(const ::testing::TestParamInfo<std::tuple<Proto, ToAll>>& info) {
    return to_string(std::get<0>(info.param)) + "_" + name_of(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Handlers, Interrupted,
                         ::testing::Combine(kAllFramings,
                                            ::testing::Values(ToAll::Ping, ToAll::Reboot,
                                                              ToAll::Read, ToAll::Write,
                                                              ToAll::FactoryReset)),
                         interrupted_name);

// Each test gets a fresh `link`. handler() builds a new Handler on every call, so nothing carries
// over between the calls within one test.
class Operation : public ::testing::TestWithParam<Proto> {
protected:
    Proto proto() const { return GetParam(); }
    Handler handler() const { return Handler(GetParam()); }
    FakeLink link;

    // Replies arrive after the request: the drain finds nothing.
    void reply(const Bytes& bytes) {
        // As in the ping rows, a scripted 0 stops the drain from swallowing a reply that is
        // already fed.
        link.waiting_script = {0};
        link.feed(bytes);
    }
};

// "AA" plus one byte per pause keeps the drain busy for all three rounds. The three reads counted
// are the drain's, and the ping ends before any status read.
TEST_P(Operation, PingFailsWhenTheRequestCannotBeSent) {
    link.feed("AA");
    link.arrivals_per_pause = {1, 1, 1};
    auto r = handler().ping(link, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "Timeout error");
    EXPECT_EQ(count_reads(link), 3u);  // the three drain reads, no status read
}

// ---------------------------------------------------------------------------
// read and write

// Under 2.0 the device stuffs FF FF FD (the `answer` helper does it too) and
// the handler sees the parameters unstuffed; the other framings take the
// bytes as they come.
TEST_P(Operation, ReadReturnsTheParametersWhateverTheirCount) {
    // The 0x04 error byte does not fail a read. The last two parameter lists contain FF FF FD
    // runs, which the V2 helper stuffs and the handler must unstuff.
    for (const Bytes& params : {Bytes{}, Bytes{0x11}, Bytes{0x11, 0x22, 0x33},
                                Bytes{0xFF, 0xFF, 0xFD, 0xFF}, Bytes{0xFF, 0xFF, 0xFD, 0xFD}}) {
        reply(answer(proto(), 1, params, 0x04));
        auto r = handler().read(link, 1, 36, 2);
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(hex(r->params()), hex(params));
    }
}

// Under V2 the id mismatch is reported as such; the one-byte-length framings report it as a
// parsing error.
TEST_P(Operation, ReadOfAnAnswerFromAnotherId) {
    reply(answer(proto(), 2, {0x11, 0x22}));
    auto r = handler().read(link, 1, 36, 2);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(),
              proto() == Proto::V2 ? "Incorrect id (2 instead of 1)" : "Parsing error");
}

TEST_P(Operation, ReadOfASilentDeviceTimesOut) {
    auto r = handler().read(link, 1, 36, 2);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().is(SerialError::timed_out()));
}

// The first write consumes the only reply, so the second write finds nothing and fails with the
// link's serial timeout.
TEST_P(Operation, WriteIgnoresTheErrorByteButNotASilentDevice) {
    reply(answer(proto(), 1, {}, 0x20));
    EXPECT_TRUE(handler().write(link, 1, 24, {1}).ok());
    const Status silent = handler().write(link, 1, 24, {1});
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error().text(), "Operation timed out");
}

// ---------------------------------------------------------------------------
// sync_read: one answer per id, in order; the first failure ends the call.

TEST_P(Operation, SyncReadCollectsTheAnswersInOrder) {
    // The answers are assembled as 3, then 1 inserted at the front, then 2 inserted after 1. The
    // wire order ends up 1, 2, 3, matching the requested ids.
    Bytes replies = answer(proto(), 3, {0x30});
    const Bytes first = answer(proto(), 1, {0x10, 0x11});
    replies.insert(replies.begin(), first.begin(), first.end());
    const Bytes second = answer(proto(), 2, {});
    replies.insert(replies.begin() + static_cast<std::ptrdiff_t>(first.size()), second.begin(),
                   second.end());
    reply(replies);

    auto r = handler().sync_read(link, {1, 2, 3}, 36, 2);
    ASSERT_TRUE(r.ok()) << r.error().text();
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ(hex((*r)[0].params()), "10 11");
    EXPECT_EQ(hex((*r)[1].params()), "");
    EXPECT_EQ(hex((*r)[2].params()), "30");
}

TEST_P(Operation, SyncReadReadsEachAnswerToItsEnd) {
    // Two FF FF FD runs in a row. An empty `input` afterwards shows that each answer was read
    // exactly to its end, leaving nothing to misalign the next one.
    const Bytes runs = {0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFD};
    Bytes replies = answer(proto(), 1, runs);
    const Bytes second = answer(proto(), 2, {0x00, 0xFF, 0xFF, 0xFD});
    replies.insert(replies.end(), second.begin(), second.end());
    reply(replies);

    auto r = handler().sync_read(link, {1, 2}, 36, 6);
    ASSERT_TRUE(r.ok()) << r.error().text();
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ(hex((*r)[0].params()), hex(runs));
    EXPECT_EQ(hex((*r)[1].params()), "00 FF FF FD");
    EXPECT_TRUE(link.input.empty());
}

TEST_P(Operation, SyncReadStopsAtTheFirstSilentDevice) {
    reply(answer(proto(), 1, {0x10}));
    auto r = handler().sync_read(link, {1, 2, 3}, 36, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "Operation timed out");
    // Device 1's answer takes two reads. The header read for device 2 then times out, and device 3
    // is never tried.
    EXPECT_EQ(count_reads(link), 3u);  // head and body of 1, head of 2
}

TEST_P(Operation, SyncReadLeavesTheAnswersAfterAFailureUnread) {
    const Bytes from_2 = answer(proto(), 2, {0x20});
    Bytes replies = from_2;
    const Bytes from_1 = answer(proto(), 1, {0x10});
    replies.insert(replies.end(), from_1.begin(), from_1.end());
    reply(replies);
    // Device 2 answers where device 1 is expected, so the call fails on the first answer. Device
    // 1's answer stays unread in `input`.
    auto r = handler().sync_read(link, {1, 2}, 36, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(),
              proto() == Proto::V2 ? "Incorrect id (2 instead of 1)" : "Parsing error");
    EXPECT_EQ(link.input.size(), from_1.size());
}

TEST_P(Operation, SyncReadOfNoIdsStillSendsTheRequest) {
    // With no ids the request is still written, and the result is an empty list with no reads.
    auto r = handler().sync_read(link, {}, 36, 2);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_TRUE(r->empty());
    EXPECT_FALSE(link.written.empty());
    EXPECT_EQ(count_reads(link), 0u);
}

// ---------------------------------------------------------------------------
// factory_reset

TEST_P(Operation, FactoryResetKeepingNothingAwaitsOneAnswer) {
    reply(answer(proto(), 1, {}));
    EXPECT_TRUE(handler().factory_reset(link, 1, false, false).ok());
    EXPECT_TRUE(link.input.empty());
}

// Each pair asks to keep at least one setting. Only V2 sends such a request. The other framings
// refuse with their family's Unsupported error before making any link call.
TEST_P(Operation, FactoryResetKeepingSomethingIsOnlyForV2) {
    for (auto [keep_id, keep_id_and_baud] : {std::pair{true, true}, {true, false}, {false, true}}) {
        FakeLink fresh;
        fresh.waiting_script = {0};
        fresh.feed(answer(proto(), 1, {}));
        const Status s = handler().factory_reset(fresh, 1, keep_id, keep_id_and_baud);
        if (proto() == Proto::V2) {
            EXPECT_TRUE(s.ok()) << s.error().text();
        } else {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error().text(), "Operation not supported");
            EXPECT_TRUE(is_comm_error(proto(), s.error(), CommunicationErrorCode::Unsupported));
            EXPECT_TRUE(fresh.calls.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, Operation, kAllFramings, framing_name);

// ---------------------------------------------------------------------------
// sync_write: pairs up to the shorter list, refusals before any traffic.

Bytes ids_up_to(std::uint8_t n) {
    Bytes ids;
    for (std::uint8_t i = 1; i <= n; ++i) ids.push_back(i);
    return ids;
}

// `frame` is the expected write in hex. "*" means the call must succeed but the bytes are not
// compared, and "" means it must be refused.
struct SyncWriteCase {
    std::string name;
    Proto proto;
    Bytes ids;
    std::vector<Bytes> data;
    std::string frame;  // "" when the call is refused
};

std::vector<SyncWriteCase> sync_write_cases() {
    const std::vector<Bytes> pairs_83(83, Bytes{0, 0});
    const std::vector<Bytes> pairs_84(84, Bytes{0, 0});
    // V1 frame: broadcast FE, length 06, instruction 83, address 1E (30), data length 01, then id
    // 01 with data 05. The checksum is the inverted low byte of FE+06+83+1E+01+01+05 = 0x1AC,
    // giving 0x53. Only pairs up to the shorter list are sent. Group size under V1: parameters = 2
    // + n*(1+2) is 251 for 83 ids and 254 for 84, where the limit is 253. Under V2: 2+2+1+65527 =
    // 65532, the limit, so one more data byte is refused.
    return {
        {"fewer_items_than_ids", Proto::V1, {1, 2}, {{5}}, "FF FF FE 06 83 1E 01 01 05 53"},
        {"no_ids", Proto::V1, {}, {{5}}, ""},
        {"no_items", Proto::V1, {1, 2}, {}, ""},
        {"one_item_for_three_ids", Proto::V1, {1, 2, 3}, {{5}}, "FF FF FE 06 83 1E 01 01 05 53"},
        {"items_of_unequal_length", Proto::V1, {1, 2}, {{1, 2}, {3}}, ""},
        {"largest_group", Proto::V1, ids_up_to(83), pairs_83, "*"},
        {"group_too_large", Proto::V1, ids_up_to(84), pairs_84, ""},
        {"no_ids", Proto::Feetech, {}, {{5}}, ""},
        {"one_item_for_three_ids", Proto::Feetech, {1, 2, 3}, {{5}},
         "FF FF FE 06 83 1E 01 01 05 53"},
        {"no_items", Proto::Feetech, {1, 2}, {}, ""},
        {"items_of_unequal_length", Proto::Feetech, {1, 2}, {{1, 2}, {3}}, ""},
        {"group_too_large", Proto::Feetech, ids_up_to(84), pairs_84, ""},
        {"more_items_than_ids", Proto::V2, {1, 2}, {{1}, {2}, {3}},
         "FF FF FD 00 FE 0B 00 83 1E 00 01 00 01 01 02 02 17 85"},
        {"fewer_items_than_ids", Proto::V2, {1, 2, 3}, {{9}},
         "FF FF FD 00 FE 09 00 83 1E 00 01 00 01 09 77 8F"},
        {"no_items", Proto::V2, {1, 2}, {}, ""},
        {"no_ids_no_items", Proto::V2, {}, {}, ""},
        {"items_of_unequal_length", Proto::V2, {1, 2}, {{1, 2}, {3}}, ""},
        {"largest_packet", Proto::V2, {1}, {Bytes(65527, 0)}, "*"},
        {"packet_too_large", Proto::V2, {1}, {Bytes(65528, 0)}, ""},
    };
}

class SyncWrite : public ::testing::TestWithParam<SyncWriteCase> {};

// A refusal is an internal failure raised before any link call, including the drain check.
TEST_P(SyncWrite, SendsOrRefusesBeforeAnyTraffic) {
    const SyncWriteCase& c = GetParam();
    FakeLink link;
    const Status s = Handler(c.proto).sync_write(link, c.ids, 30, c.data);
    if (c.frame.empty()) {
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().is_internal_failure()) << s.error().text();
        EXPECT_TRUE(link.calls.empty());
        return;
    }
    ASSERT_TRUE(s.ok()) << s.error().text();
    ASSERT_EQ(link.calls.size(), 2u);  // the drain check and the write; no answer is read
    EXPECT_EQ(link.calls[0], "waiting");
    if (c.frame != "*") {
        EXPECT_EQ(link.written_hex(), c.frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, SyncWrite, ::testing::ValuesIn(sync_write_cases()),
                         [](const auto& info) {
                             return to_string(info.param.proto) + "_" + info.param.name;
                         });

// ---------------------------------------------------------------------------
// Request sizes known before a packet is built: the most that fits is sent
// with exactly that many parameter bytes, one more is refused as the sizes say.

template <class F>
auto with_ops(Proto proto, F f) {
    // Picks the Operations type for the framing and passes an instance to `f`. The templated
    // lambdas below take its type as Ops and call only its static members.
    if (proto == Proto::Feetech) return f(bus::Operations<bus::FeetechFormat>{});
    if (proto == Proto::V1) return f(bus::Operations<bus::V1Format>{});
    return f(bus::Operations<bus::V2Format>{});
}

class RequestSizes : public ::testing::TestWithParam<Proto> {
protected:
    // V1 and Feetech frames carry FF FF, id, length, instruction and checksum around the
    // parameters, 6 bytes. V2 adds FD 00, a second length byte and a two-byte CRC, 10 bytes.
    std::size_t framing_bytes() const { return GetParam() == Proto::V2 ? 10 : 6; }
    Status refusal_of(std::size_t params) const {
        return with_ops(GetParam(), [&]<class Ops>(Ops) { return Ops::fits(params); });
    }
};

TEST_P(RequestSizes, GroupReadAndWrite) {
    const auto [most_ids, most_bytes, read_params, write_params] =
        with_ops(GetParam(), []<class Ops>(Ops) {
            return std::array{Ops::most_sync_read_ids(), Ops::most_write_bytes(),
                              Ops::sync_read_params(Ops::most_sync_read_ids()),
                              Ops::write_params(Ops::most_write_bytes())};
        });
    // The length field counts the parameters plus instruction and checksum. One byte of 255 minus
    // 2 leaves 253; V2's 65535 minus 3 (instruction and two CRC bytes) leaves 65532.
    const std::size_t most = GetParam() == Proto::V2 ? 65532 : 253;
    EXPECT_EQ(read_params, most);
    EXPECT_EQ(write_params, most);
    EXPECT_TRUE(refusal_of(most).ok());
    ASSERT_FALSE(refusal_of(most + 1).ok());
    // At the limit the written request is exactly the parameters plus framing. One id or byte past
    // it, nothing is written, and write's error text matches the refusal of fits(most + 1).
    for (std::size_t extra : {0, 1}) {
        FakeLink read_link, write_link;
        (void)Handler(GetParam()).sync_read(read_link, Bytes(most_ids + extra, 1), 0, 1);
        const Status written = Handler(GetParam()).write(write_link, 1, 0, Bytes(most_bytes + extra, 0));
        EXPECT_EQ(read_link.written.size(), extra ? 0 : most + framing_bytes());
        EXPECT_EQ(write_link.written.size(), extra ? 0 : most + framing_bytes());
        if (extra) {
            EXPECT_EQ(written.error().text(), refusal_of(most + 1).error().text());
        }
    }
}

TEST_P(RequestSizes, GroupWriteOfEachWidth) {
    // The most pairs depends on the data width. For each width, the largest group must be sent,
    // and one pair more must be refused before any traffic with the same text as
    // sync_write_refusal.
    for (std::size_t width : {0, 1, 4, 60}) {
        const std::size_t pairs = with_ops(
            GetParam(), [&]<class Ops>(Ops) { return Ops::most_sync_write_pairs(width); });
        for (std::size_t n : {pairs, pairs + 1}) {
            const Bytes ids(n, 1);
            const std::vector<Bytes> data(n, Bytes(width, 0));
            FakeLink link;
            const Status sent = Handler(GetParam()).sync_write(link, ids, 30, data);
            const Status sizes = with_ops(GetParam(), [&]<class Ops>(Ops) {
                return Ops::sync_write_refusal(n, n, width, true);
            });
            EXPECT_EQ(sent.ok(), sizes.ok()) << width << " " << n;
            if (n == pairs) {
                EXPECT_TRUE(sent.ok()) << width << " " << sent.error().text();
            } else if (n > pairs) {
                EXPECT_TRUE(link.written.empty());
                EXPECT_EQ(sent.error().text(), sizes.error().text());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, RequestSizes, kAllFramings, framing_name);

}  // namespace
}  // namespace tarvik::testing

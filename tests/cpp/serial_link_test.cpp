// The POSIX serial port, on a pseudo-terminal: the test holds the master side
// and plays the device.
#include <gtest/gtest.h>

// The kernel's termios2 (arbitrary baud rates); <termios.h> clashes with it.
#include <asm/termbits.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "fake_link.hpp"
#include "feetech_protocol/handler.hpp"
#include "protocols.hpp"
#include "serial/serial_link.hpp"

namespace tarvik::testing {
namespace {

using serial::Duration;
using serial::SerialLink;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr Duration kTimeout{0, 30'000'000};
const std::string kLockHeld = "Unable to acquire exclusive lock on serial port";

std::size_t open_descriptors() {
    std::size_t n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr) ++n;
        ::closedir(d);
    }
    return n;
}

// The device side (the master of the pseudo-terminal) sends `bytes`.
void device_sends(int master, ByteSpan bytes) {
    EXPECT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Pseudo-terminal input reaches the other side asynchronously: waits until
// the port has `count` bytes waiting (false after a second).
bool wait_until_waiting(SerialLink& link, std::uint32_t count) {
    const auto deadline = Clock::now() + 1s;
    while (Clock::now() < deadline) {
        auto n = link.bytes_waiting();
        if (n.ok() && *n == count) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        path_ = ::ptsname(master_);
    }
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
    }

    Result<SerialLink> open(std::uint32_t baudrate = 1'000'000, Duration timeout = kTimeout) {
        return SerialLink::open(path_, baudrate, timeout);
    }

    void device_sends(const Bytes& bytes) { testing::device_sends(master_, bytes); }

    // What the device side receives within `wait` (at most `n` bytes).
    Bytes device_receives(std::size_t n, std::chrono::milliseconds wait = 1000ms) {
        Bytes got;
        const auto deadline = Clock::now() + wait;
        while (got.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{master_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buf[512];
            const ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    int master_ = -1;
    std::string path_;
};

TEST_F(PseudoTerminal, OpensInRawMode) {
    auto link = open(123456);
    ASSERT_TRUE(link.ok()) << link.error().text();
    termios2 t{};
    ASSERT_EQ(::ioctl(link->fd(), TCGETS2, &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | INPCK | PARMRK), 0u);
    EXPECT_NE(t.c_iflag & IGNPAR, 0u);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(link->path(), path_);
    EXPECT_EQ(link->timeout(), kTimeout);
}

class BaudRate : public PseudoTerminal, public ::testing::WithParamInterface<std::uint32_t> {};

// Leaves the port as another program may have: output at 38400 baud, input
// at 9600.
void leave_speeds_of_its_own(const std::string& path) {
    const int other = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    termios2 t{};
    bool set = ::ioctl(other, TCGETS2, &t) == 0;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= B38400 | (B9600 << IBSHIFT);
    set = set && ::ioctl(other, TCSETS2, &t) == 0 && ::ioctl(other, TCGETS2, &t) == 0;
    ::close(other);
    ASSERT_TRUE(set);
    ASSERT_EQ(t.c_ispeed, 9600u);
    ASSERT_EQ(t.c_ospeed, 38400u);
}

TEST_P(BaudRate, IsSetAsAnArbitraryRateBothWays) {
    ASSERT_NO_FATAL_FAILURE(leave_speeds_of_its_own(path_));
    auto link = open(GetParam());
    ASSERT_TRUE(link.ok()) << link.error().text();
    termios2 t{};
    ASSERT_EQ(::ioctl(link->fd(), TCGETS2, &t), 0);
    EXPECT_EQ(t.c_ospeed, GetParam());
    EXPECT_EQ(t.c_ispeed, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rates, BaudRate, ::testing::Values(9600u, 123456u, 1000000u));

TEST_F(PseudoTerminal, IsHeldExclusivelyUntilDestroyed) {
    const std::size_t before = open_descriptors();
    {
        auto first = open();
        ASSERT_TRUE(first.ok()) << first.error().text();
        auto second = open();
        ASSERT_FALSE(second.ok());
        // Privileged processes get past the terminal's exclusive mode, never
        // past the lock.
        EXPECT_EQ(second.error().text(), ::geteuid() == 0 ? kLockHeld : "Device or resource busy");
        EXPECT_EQ(open_descriptors(), before + 1);
        // The refused open leaves the holder's exclusive mode on.
        int exclusive = 0;
        ASSERT_EQ(::ioctl(first->fd(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
    }
    EXPECT_EQ(open_descriptors(), before);
    auto again = open();
    EXPECT_TRUE(again.ok()) << again.error().text();
}

TEST_F(PseudoTerminal, ALockHeldElsewhereRefusesTheOpen) {
    const int other = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::size_t before = open_descriptors();
    auto link = open();
    ASSERT_FALSE(link.ok());
    EXPECT_EQ(link.error().text(), kLockHeld);
    EXPECT_EQ(open_descriptors(), before);
    // The exclusive mode this open switched on is given up again.
    int exclusive = 1;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(other);
}

TEST_F(PseudoTerminal, CarriesEveryByteValueBothWays) {
    auto link = open();
    ASSERT_TRUE(link.ok()) << link.error().text();
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);

    device_sends(all);
    Bytes got(all.size());
    ASSERT_TRUE(link->read_exactly(got).ok());
    EXPECT_EQ(got, all);

    ASSERT_TRUE(link->write_all_bytes(all).ok());
    EXPECT_EQ(device_receives(all.size()), all);
    EXPECT_TRUE(device_receives(1, 10ms).empty());  // nothing echoed
}

TEST_F(PseudoTerminal, CountsTheBytesWaiting) {
    auto link = open();
    ASSERT_TRUE(link.ok()) << link.error().text();
    EXPECT_TRUE(wait_until_waiting(*link, 0));
    device_sends({1, 2, 3, 4, 5});
    EXPECT_TRUE(wait_until_waiting(*link, 5));
    Bytes got(5);
    ASSERT_TRUE(link->read_exactly(got).ok());
    EXPECT_TRUE(wait_until_waiting(*link, 0));
}

TEST_F(PseudoTerminal, ReadTimesOutAfterTheTimeout) {
    auto link = open();
    ASSERT_TRUE(link.ok()) << link.error().text();
    device_sends({1, 2});
    Bytes buffer(3);
    const auto start = Clock::now();
    const Status s = link->read_exactly(buffer);
    const auto elapsed = Clock::now() - start;
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text(), "Operation timed out");
    EXPECT_GE(elapsed, 25ms);
    EXPECT_LT(elapsed, 500ms);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
}

TEST_F(PseudoTerminal, ARequestToASilentDeviceGoesOutAloneAndTimesOut) {
    auto link = open();
    ASSERT_TRUE(link.ok()) << link.error().text();
    device_sends({0xAA, 0xBB, 0xCC});
    ASSERT_TRUE(wait_until_waiting(*link, 3));
    auto pinged = feetech_protocol::FeetechProtocolHandler{}.ping(*link, 1);
    ASSERT_TRUE(pinged.ok()) << pinged.error().text();
    EXPECT_FALSE(*pinged);
    EXPECT_EQ(hex(device_receives(16, 50ms)), "FF FF 01 02 01 FB");
}

// With `signals`, interrupts the process every millisecond with a signal
// whose handler does nothing and does not restart system calls, as a control
// loop's interval timer would; the handler stops the timer after `kSignals`,
// so a wait that restarted with its whole timeout would still end, only far
// too late. Without, a signal every second only ends a wait that would
// otherwise never end.
class Interrupter {
public:
    static constexpr int kSignals = 400;

    explicit Interrupter(bool signals) {
        fired = 0;
        struct sigaction action{};
        action.sa_handler = &on_signal;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous_);
        if (signals) {
            arm({0, 1000}, {0, 1000});
        } else {
            arm({1, 0}, {1, 0});
        }
    }
    ~Interrupter() {
        arm({0, 0}, {0, 0});
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    Interrupter(const Interrupter&) = delete;

    static inline std::atomic<int> fired{0};

private:
    static void arm(timeval first, timeval every) {
        itimerval timer{every, first};
        ::setitimer(ITIMER_REAL, &timer, nullptr);
    }
    static void on_signal(int) {
        if (++fired >= kSignals) arm({0, 0}, {0, 0});
    }

    struct sigaction previous_{};
};

// One wait of the port, with what it must give and how long it may take.
struct BoundedWait {
    std::string name;
    std::function<Status(SerialLink&, int master)> run;
    std::string text;  // "" for success
    std::chrono::milliseconds at_least;
    std::chrono::milliseconds at_most;
    std::uint32_t baudrate = 1'000'000;
};

void PrintTo(const BoundedWait& w, std::ostream* os) { *os << w.name; }

Status read_from_a_silent_device(SerialLink& link) {
    Bytes buffer(7);
    return link.read_exactly(buffer);
}

// The device sends the head of an answer whose body never comes.
Status read_of_a_body_that_never_comes(SerialLink& link, int master) {
    device_sends(master, Bytes{0xFF, 0xFF, 0x01});
    Bytes buffer(8);
    return link.read_exactly(buffer);
}

// 8000 bytes, 80 ms at 1 Mbaud, that nobody reads: an answer cannot start
// before they have left.
void send_a_long_request(SerialLink& link) {
    EXPECT_TRUE(link.write_all_bytes(Bytes(8000, 0x55)).ok());
}

// A ping to a silent device behind the long request, with a stale byte on
// the line: the drain takes the byte, which tells nothing of the request's
// progress, so the answer is still waited for once the request has left.
Status ping_behind_a_request_and_stale_input(SerialLink& link, int master) {
    send_a_long_request(link);
    device_sends(master, Bytes{0xAA});
    EXPECT_TRUE(wait_until_waiting(link, 1));
    bus::InstructionPacket<bus::FeetechFormat> ping(1, bus::Instruction::Ping);
    TARVIK_TRY(bus::send_instruction_packet(link, ping));
    return bus::read_status_packet<bus::FeetechFormat>(link, 1);
}

// The long request, answered at once, as a device on a line faster than its
// rate answers, then a request to a silent device: the answer's head told the
// port that everything before it had left, so the silent device is waited
// for one timeout, not for the long request's line time (0.69 s at 115200
// baud).
template <class Format>
BoundedWait silent_device_after_an_answered_request(Proto proto) {
    return BoundedWait{"silent_device_after_an_answered_request_" + to_string(proto),
                       [proto](SerialLink& link, int master) {
                           send_a_long_request(link);
                           device_sends(master, answer(proto, 1, {}));
                           auto answered = bus::read_status_packet<Format>(link, 1);
                           EXPECT_TRUE(answered.ok()) << answered.error().text();
                           return read_from_a_silent_device(link);
                       },
                       "Operation timed out", 25ms, 300ms, 115'200};
}

class WaitsEndInTime : public PseudoTerminal,
                       public ::testing::WithParamInterface<std::tuple<BoundedWait, bool>> {};

TEST_P(WaitsEndInTime, WhateverSignalsArrive) {
    const auto& [wait, signals] = GetParam();
    auto link = open(wait.baudrate);
    ASSERT_TRUE(link.ok()) << link.error().text();
    Status s;
    Clock::duration elapsed{};
    {
        Interrupter interrupter(signals);
        const auto start = Clock::now();
        s = wait.run(*link, master_);
        elapsed = Clock::now() - start;
    }
    EXPECT_EQ(Interrupter::fired.load() > 0, signals);
    EXPECT_EQ(s.ok() ? "" : s.error().text(), wait.text);
    EXPECT_GE(elapsed, wait.at_least);
    EXPECT_LT(elapsed, wait.at_most);
}

// The port timeout is 30 ms; signals would stretch a wait that restarts with
// all its time to some 400 ms or more: the reads' bounds stay below that,
// with room for a loaded machine's scheduling. A pause restarted in full
// after each signal lasts some 150 ms.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitsEndInTime,
    ::testing::Combine(
        ::testing::Values(
            BoundedWait{"read_from_a_silent_device",
                        [](SerialLink& link, int) { return read_from_a_silent_device(link); },
                        "Operation timed out", 25ms, 300ms},
            BoundedWait{"read_of_a_body_that_never_comes",
                        [](SerialLink& link, int master) {
                            return read_of_a_body_that_never_comes(link, master);
                        },
                        "Operation timed out", 25ms, 300ms},
            BoundedWait{"read_behind_a_request_still_on_its_way",
                        [](SerialLink& link, int) {
                            send_a_long_request(link);
                            return read_from_a_silent_device(link);
                        },
                        "Operation timed out", 105ms, 400ms},
            BoundedWait{"read_behind_a_request_on_a_moved_port",
                        [](SerialLink& link, int) {
                            send_a_long_request(link);
                            SerialLink moved(std::move(link));
                            return read_from_a_silent_device(moved);
                        },
                        "Operation timed out", 105ms, 400ms},
            BoundedWait{"ping_behind_a_request_and_stale_input",
                        [](SerialLink& link, int master) {
                            return ping_behind_a_request_and_stale_input(link, master);
                        },
                        "Operation timed out", 105ms, 400ms},
            // Once the answer has started, the rest of it is waited for one
            // timeout after each byte.
            BoundedWait{"read_of_a_body_that_never_comes_behind_a_request",
                        [](SerialLink& link, int master) {
                            send_a_long_request(link);
                            return read_of_a_body_that_never_comes(link, master);
                        },
                        "Operation timed out", 25ms, 100ms},
            silent_device_after_an_answered_request<bus::V1Format>(Proto::V1),
            silent_device_after_an_answered_request<bus::V2Format>(Proto::V2),
            silent_device_after_an_answered_request<bus::FeetechFormat>(Proto::Feetech),
            BoundedWait{"drain_pause",
                        [](SerialLink& link, int) {
                            link.pause(bus::kDrainPause);
                            return Status{};
                        },
                        "", 5ms, 100ms}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) ? "_under_signals" : "_in_peace");
    });

// A write may take the time its line needs to carry, at the baud rate (ten
// bits a byte), what is queued ahead of it and its own bytes, plus the port
// timeout: a device that keeps up with the line gets every byte, however
// little room the terminal reports at a time; a device that reads nothing,
// or reads well below the line's rate, fails the write once that time is
// over, counted from the write's start.
struct LineCase {
    std::string name;
    std::uint32_t baudrate;
    std::size_t bytes;
    double reader_rate;  // times the line's rate at which the device reads; 0: it never reads
    bool signals = false;
    std::size_t ahead = 0;  // bytes written just before, still queued when the write starts
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

std::chrono::microseconds line_time(std::size_t bytes, std::uint32_t baudrate) {
    return std::chrono::microseconds(bytes * 10 * 1'000'000 / baudrate);
}

class WriteTakesItsLineTime : public PseudoTerminal,
                              public ::testing::WithParamInterface<LineCase> {};

TEST_P(WriteTakesItsLineTime, ThenTheTimeout) {
    const LineCase& c = GetParam();
    auto link = open(c.baudrate);
    ASSERT_TRUE(link.ok()) << link.error().text();
    Bytes sent(c.ahead + c.bytes);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7);
    Bytes received;
    std::atomic<bool> stop{false};
    // The device reads no faster than its rate allows since it started, until
    // it has every byte or the write is over.
    std::thread device([&] {
        if (c.reader_rate == 0) return;
        const double bytes_per_second = c.reader_rate * c.baudrate / 10;
        const auto start = Clock::now();
        std::uint8_t chunk[4096];
        while (received.size() < sent.size() && !stop && Clock::now() < start + 10s) {
            const std::chrono::duration<double> since = Clock::now() - start;
            const double allowed = bytes_per_second * since.count() - received.size();
            if (allowed < 1) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, std::size_t(allowed)));
            if (n <= 0) break;
            received.insert(received.end(), chunk, chunk + n);
        }
    });
    EXPECT_TRUE(link->write_all_bytes(std::span(sent).first(c.ahead)).ok());
    Status s;
    Clock::duration elapsed{};
    {
        Interrupter interrupter(c.signals);
        const auto start = Clock::now();
        s = link->write_all_bytes(std::span(sent).subspan(c.ahead));
        elapsed = Clock::now() - start;
    }
    stop = !s.ok();  // else the device takes what is still queued
    device.join();
    const auto allowed = line_time(c.ahead + c.bytes, c.baudrate) + 30ms;  // kTimeout
    if (c.reader_rate >= 1) {
        EXPECT_TRUE(s.ok()) << s.error().text() << " after " << elapsed.count();
        EXPECT_EQ(received, sent);
    } else {
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().text(), "Operation timed out");
        EXPECT_GE(elapsed, allowed - 5ms);
        EXPECT_LT(elapsed, allowed + 300ms);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WriteTakesItsLineTime,
    ::testing::Values(
        // A pseudo-terminal reports room again only once much of its queue
        // has gone: at a device's 100 kB/s that takes longer than the 30 ms
        // port timeout, and a write bounded by the timeout alone would fail.
        LineCase{"reader_keeps_up_with_a_slow_line", 833'333, 40'000, 1.2},
        LineCase{"reader_keeps_up_with_a_fast_line", 4'000'000, 256 * 1024, 2},
        // Each wait for room is far shorter than the time left: a deadline
        // that progress moved would let the write go on.
        LineCase{"reader_well_below_the_line_rate", 4'000'000, 64 * 1024, 0.25},
        LineCase{"nobody_reads_a_slow_line", 4'000'000, 64 * 1024, 0},
        LineCase{"nobody_reads_a_slow_line_under_signals", 4'000'000, 64 * 1024, 0, true},
        LineCase{"nobody_reads_behind_a_queue", 4'000'000, 64 * 1024, 0, false, 8 * 1024},
        LineCase{"nobody_reads_a_fast_line", 100'000'000, 1 << 20, 0},
        LineCase{"nobody_reads_a_fast_line_under_signals", 100'000'000, 1 << 20, 0, true}),
    [](const auto& info) { return info.param.name; });

// A port that reports bytes queued for its line shows line time that its own
// account cannot know (bytes written past it, a line held by flow control):
// a write that finds the line full allows for them, and so does the wait for
// an answer after it. The test writes past the port, holds the line (its
// output stopped, as flow control holds a UART) and reports what it wrote;
// the device reads nothing, or frees the line after 50 ms and reads it all.
std::atomic<std::size_t> g_reported{0};
std::size_t reported_queue(int) { return g_reported; }

class ReportedQueue : public PseudoTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(ReportedQueue, IsWaitedForByWritesAndAnswers) {
    const bool device_reads = GetParam();
    constexpr std::uint32_t kBaudrate = 115'200;  // 4000 bytes take 0.35 s
    auto link = open(kBaudrate);
    ASSERT_TRUE(link.ok()) << link.error().text();
    link->set_output_queue_query(&reported_queue);
    const Bytes past(4000, 0x55);
    ASSERT_EQ(::write(link->fd(), past.data(), past.size()), static_cast<ssize_t>(past.size()));
    ASSERT_EQ(::ioctl(link->fd(), TCXONC, TCOOFF), 0);
    g_reported = past.size();
    const Bytes request(100, 0xAA);
    std::thread device([&] {
        if (!device_reads) return;
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(::ioctl(link->fd(), TCXONC, TCOON), 0);
        EXPECT_EQ(device_receives(past.size() + request.size()).size(),
                  past.size() + request.size());
    });
    const auto start = Clock::now();
    Status s = link->write_all_bytes(request);
    if (device_reads) {
        EXPECT_TRUE(s.ok()) << s.error().text();
        s = read_from_a_silent_device(*link);
    }
    const auto elapsed = Clock::now() - start;
    device.join();
    ::ioctl(link->fd(), TCXONC, TCOON);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text(), "Operation timed out");
    const auto allowed = line_time(past.size() + request.size(), kBaudrate) + 30ms;  // kTimeout
    EXPECT_GE(elapsed, allowed - 5ms);
    EXPECT_LT(elapsed, allowed + 300ms);
}

INSTANTIATE_TEST_SUITE_P(Devices, ReportedQueue, ::testing::Bool(), [](const auto& info) {
    return info.param ? "device_frees_the_line" : "line_held";
});

// The port's owner decides which signals end a wait: its check is asked
// before a wait starts and after each signal.
std::atomic<bool> g_stop_asked{false};
bool stop_asked() { return g_stop_asked.exchange(false); }

class InterruptCheck : public PseudoTerminal, public ::testing::WithParamInterface<bool> {
protected:
    // Reads from the silent device, or writes to a line nobody reads.
    Status wait_on(SerialLink& link) {
        if (GetParam()) {
            const Bytes big(1 << 20, 0x55);
            return link.write_all_bytes(big);
        }
        Bytes buffer(4);
        return link.read_exactly(buffer);
    }
};

TEST_P(InterruptCheck, ThatAlreadySaysYesEndsTheWaitBeforeItStarts) {
    auto link = open(1'000'000, Duration{2, 0});
    ASSERT_TRUE(link.ok()) << link.error().text();
    link->set_interrupt_check([] { return true; });
    const auto start = Clock::now();
    const Status s = wait_on(*link);
    EXPECT_LT(Clock::now() - start, 100ms);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().is_interrupted());
    EXPECT_EQ(s.error().text(), "Interrupted system call");
}

TEST_P(InterruptCheck, EndsTheWaitOnTheSignalItNames) {
    auto link = open(1'000'000, Duration{2, 0});
    ASSERT_TRUE(link.ok()) << link.error().text();
    link->set_interrupt_check(&stop_asked);
    g_stop_asked = false;
    // Two signals: the first one the check lets pass, the second it names.
    struct sigaction action{}, previous{};
    action.sa_handler = [](int) {
        static std::atomic<int> count{0};
        if (++count % 2 == 0) g_stop_asked = true;
    };
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous);
    itimerval timer{{0, 50'000}, {0, 50'000}};
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    const auto start = Clock::now();
    const Status s = wait_on(*link);
    const auto elapsed = Clock::now() - start;
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().is_interrupted()) << s.error().text();
    EXPECT_GE(elapsed, 90ms);
    EXPECT_LT(elapsed, 1s);
}

INSTANTIATE_TEST_SUITE_P(Waits, InterruptCheck, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "write" : "read"; });

TEST_F(PseudoTerminal, AForkedChildLeavesTheExclusiveModeAlone) {
    auto link = open();
    ASSERT_TRUE(link.ok()) << link.error().text();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            SerialLink inherited(std::move(*link));
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int exclusive = 0;
    ASSERT_EQ(::ioctl(link->fd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ASSERT_TRUE(link->write_all_bytes(Bytes{1, 2, 3}).ok());
    EXPECT_EQ(device_receives(3), (Bytes{1, 2, 3}));
}

struct OpenFailure {
    std::string name;
    std::string path;
    std::string text;
};

class OpenFails : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFails, WithTheSystemsTextAndNothingLeftOpen) {
    std::string path = GetParam().path;
    if (path == "<regular file>") {
        char name[] = "/tmp/tarvik-serial-XXXXXX";
        const int fd = ::mkstemp(name);
        ASSERT_GE(fd, 0);
        ::close(fd);
        path = name;
    }
    const std::size_t before = open_descriptors();
    auto link = SerialLink::open(path, 115200, kTimeout);
    ASSERT_FALSE(link.ok());
    EXPECT_EQ(link.error().text(), GetParam().text);
    EXPECT_EQ(open_descriptors(), before);
    if (GetParam().path == "<regular file>") ::unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFails,
    ::testing::Values(
        OpenFailure{"missing", "/dev/tarvik-no-such-port", "No such file or directory"},
        OpenFailure{"regular_file", "<regular file>", "Not a typewriter"},
        OpenFailure{"nul_in_path", std::string("/dev/null\0x", 11), "Invalid argument"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvik::testing

#include "serial/serial_link.hpp"

// termios2 (arbitrary baud rates) comes from the kernel headers, which clash
// with <termios.h>; this file uses the kernel interface only.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <limits>
#include <optional>

#include "serial/clock.hpp"

namespace tarvik::serial {
namespace {

SerialError last_os_error() { return SerialError::os(errno); }

timespec to_timespec(Duration d) {
    timespec ts{};
    constexpr auto max_seconds = static_cast<std::uint64_t>(kMaxSeconds);
    ts.tv_sec = static_cast<time_t>(d.seconds > max_seconds ? max_seconds : d.seconds);
    ts.tv_nsec = static_cast<long>(d.nanoseconds);
    return ts;
}

// The monotonic clock is read in user space (vDSO): no system call.
timespec monotonic_now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// More than any kernel's output queue holds (a UART's is a page, a
// pseudo-terminal's some 20 KiB): the port's account never counts more as
// being on its way.
constexpr std::size_t kMostQueued = 64 * 1024;

// Waits for the port to become ready, up to a deadline that survives any
// number of signals: an interrupted wait resumes with only the time that
// remains, unless the port's interrupt check says the signal ends it.
class Waiter {
public:
    Waiter(int fd, InterruptCheck interrupted) : fd_(fd), interrupted_(interrupted) {}

    // Reads: each wait ends one timeout after the last progress, and no
    // sooner than one timeout after `not_before` (for the first byte of an
    // answer: when the request will have left). Several waits without
    // progress in between (the port said ready, the read found nothing)
    // share one deadline, so a port that keeps claiming readiness cannot
    // spin for ever.
    Status wait(short events, timespec timeout, timespec not_before) {
        if (started_) return wait_for_deadline(events);
        const timespec now = monotonic_now();
        deadline_ = later(latest(now, not_before), timeout);
        started_ = true;
        return poll(events, left_until(deadline_, now));
    }

    void progressed() { started_ = false; }

    // Writes: every wait for room ends at the write's one deadline.
    Status wait_until(timespec deadline, short events) {
        deadline_ = deadline;
        return wait_for_deadline(events);
    }

private:
    // Past the deadline nothing is polled, so a port that claims readiness
    // it does not honour cannot spin.
    Status wait_for_deadline(short events) {
        const timespec left = left_until(deadline_, monotonic_now());
        if (is_zero(left)) return SerialError::timed_out();
        return poll(events, left);
    }

    // The check is asked once before the first poll and once after each
    // signal: it may consume what it reports.
    Status poll(short events, timespec left) {
        if (interrupted()) return SerialError::interrupted();
        pollfd p{fd_, events, 0};
        for (;;) {
            const int r = ::ppoll(&p, 1, &left, nullptr);
            if (r > 0) return {};
            if (r == 0) return SerialError::timed_out();
            if (errno != EINTR) return last_os_error();
            if (interrupted()) return SerialError::interrupted();
            left = left_until(deadline_, monotonic_now());
            if (is_zero(left)) return SerialError::timed_out();
        }
    }

    bool interrupted() const { return interrupted_ != nullptr && interrupted_(); }

    int fd_;
    InterruptCheck interrupted_;
    timespec deadline_{};
    bool started_ = false;
};

// Undo the claim of exclusive use, then close; for failed opens and for the
// destructor in the opening process. Failures here are of no use to anybody
// and are ignored.
void release(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool same_flags(const termios2& a, const termios2& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

void make_raw(termios2& t) {
    t.c_cflag |= CREAD | CLOCAL;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

Status configure(int fd, std::uint32_t baudrate) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return last_os_error();
    make_raw(t);
    if (::ioctl(fd, TCSETS2, &t) != 0) return last_os_error();
    termios2 back{};
    if (::ioctl(fd, TCGETS2, &back) != 0) return last_os_error();
    if (!same_flags(t, back)) return SerialError{SerialError::Kind::SettingsMismatch};

    // The descriptor stays non-blocking: a write takes what the line accepts
    // and waits for room, bounded by the timeout, only when it is full.

    // 8N1, no parity checks, no software or hardware flow control.
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD);
    t.c_cflag |= CS8 | BOTHER;
    t.c_iflag &= ~(INPCK | PARMRK | IXON | IXOFF | IXANY);
    t.c_iflag |= IGNPAR;
    t.c_ispeed = baudrate;
    t.c_ospeed = baudrate;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    if (::ioctl(fd, TCSETS2, &t) != 0) return last_os_error();
    return {};
}

}  // namespace

Result<SerialLink> SerialLink::open(const std::string& path, std::uint32_t baudrate,
                                    Duration timeout) {
    if (path.find('\0') != std::string::npos) return SerialError::os(EINVAL);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return last_os_error();

    // Exclusive mode belongs to the terminal, not to this descriptor: a failed
    // open gives it up only when this open switched it on, so that the holder
    // whose lock refused us keeps its exclusive use.
    int already_exclusive = 0;
    bool switched_on = false;
    Status s = [&]() -> Status {
        if (::ioctl(fd, TIOCGEXCL, &already_exclusive) != 0) already_exclusive = 0;
        if (::ioctl(fd, TIOCEXCL) != 0) return last_os_error();
        switched_on = already_exclusive == 0;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return SerialError{SerialError::Kind::LockHeld};
            return last_os_error();
        }
        return configure(fd, baudrate);
    }();
    if (!s.ok()) {
        if (switched_on) {
            release(fd);
        } else {
            ::close(fd);
        }
        return std::move(s).error();
    }
    return SerialLink(fd, path, baudrate, timeout, ::getpid());
}

SerialLink::SerialLink(int fd, std::string path, std::uint32_t baudrate, Duration timeout,
                       pid_t owner)
    : fd_(fd), path_(std::move(path)), baudrate_(baudrate), timeout_(timeout), owner_(owner) {}

SerialLink::SerialLink(SerialLink&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), baudrate_(other.baudrate_),
      timeout_(other.timeout_), owner_(other.owner_), interrupted_(other.interrupted_),
      output_queue_(other.output_queue_), line_free_at_(other.line_free_at_) {
    other.fd_ = -1;
}

// Exclusive mode belongs to the terminal, which a forked child shares with
// the process that opened it: only that process switches it off again.
SerialLink::~SerialLink() {
    if (fd_ < 0) return;
    if (::getpid() == owner_) {
        release(fd_);
    } else {
        ::close(fd_);
    }
}

std::size_t kernel_output_queue(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<std::size_t>(queued);
}

Result<std::uint32_t> SerialLink::bytes_waiting() {
    int n = 0;
    if (::ioctl(fd_, TIOCINQ, &n) != 0) return last_os_error();
    return static_cast<std::uint32_t>(n);
}

Status SerialLink::read_exactly(std::span<std::uint8_t> buffer) {
    Waiter waiter(fd_, interrupted_);
    const timespec timeout = to_timespec(timeout_);
    // Only the first byte waits for the port's output to leave.
    timespec not_before = line_free_at_;
    std::size_t done = 0;
    while (done < buffer.size()) {
        TARVIK_TRY(waiter.wait(POLLIN, timeout, not_before));
        const ssize_t n = ::read(fd_, buffer.data() + done, buffer.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            waiter.progressed();
            not_before = {};
        } else if (n == 0) {
            return SerialError{SerialError::Kind::Closed};
        } else if (errno != EINTR && errno != EAGAIN) {
            return last_os_error();
        }
    }
    return {};
}

// Writes first and waits only when the line is full. The kernel reports room
// again only once much of its queue has left, so a line working at full speed
// can report none for longer than the timeout: a write may take the time the
// line needs, at its baud rate, to carry what is queued ahead of it and its
// own bytes, plus one timeout, from its start. That deadline is fixed before
// the first wait and progress never moves it: past it the line counts as
// stalled, whether it stopped or carries less than its rate. Without a wait
// the write reads the clock once, in user space, for the port's account.
Status SerialLink::write_all_bytes(ByteSpan bytes) {
    timespec now = monotonic_now();
    // The line will have carried what is ahead of these bytes by then.
    const timespec ahead = latest(line_free_at_, now);
    Waiter waiter(fd_, interrupted_);
    std::optional<timespec> deadline;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            queued(static_cast<std::size_t>(n), now);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) return last_os_error();
        if (!deadline) {
            // The line has carried `n` bytes more than at `from`, plus one
            // timeout.
            const timespec timeout = to_timespec(timeout_);
            const auto bound = [&](timespec from, std::size_t n) {
                return later(later(from, line_time(n, baudrate_)), timeout);
            };
            deadline = bound(ahead, bytes.size());
            // A port that reports its output queue (a UART does, a
            // pseudo-terminal says 0) also shows time the line lost, which
            // the account cannot know.
            const std::size_t reported = output_queue_(fd_);
            if (reported > 0) {
                const timespec carried = later(now, line_time(reported, baudrate_));
                line_free_at_ = latest(line_free_at_, carried);
                deadline = latest(*deadline, bound(carried, bytes.size() - done));
            }
        }
        TARVIK_TRY(waiter.wait_until(*deadline, POLLOUT));
        now = monotonic_now();
    }
    return {};
}

// Devices answer once they have had the request.
void SerialLink::request_answered() { line_free_at_ = {}; }

// The line carries these bytes once it has carried those before them. On a
// line faster than its rate (a pseudo-terminal's reader) the account runs
// ahead of what is really queued: it never counts more than a kernel's queue
// holds.
void SerialLink::queued(std::size_t bytes, timespec now) {
    const timespec carried = later(latest(line_free_at_, now), line_time(bytes, baudrate_));
    line_free_at_ =
        earliest(carried, later(now, line_time(std::max(bytes, kMostQueued), baudrate_)));
}

// Sleeps until an absolute point, so signals neither stretch nor shorten it.
void SerialLink::pause(std::chrono::nanoseconds length) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(length);
    const timespec until =
        later(monotonic_now(), {static_cast<time_t>(seconds.count()),
                                static_cast<long>((length - seconds).count())});
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace tarvik::serial

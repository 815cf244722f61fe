"""The serial port under signals, on lines that stall, drain slowly or are
kept full by requests back to back, and after a fork.

A call that hangs holds the interpreter lock, so nothing in the calling
process can end it: the cases that would hang on a fault run in a child
interpreter with a time limit.
"""

import contextlib
import fcntl
import hashlib
import os
import struct
import subprocess
import sys
import termios
import textwrap
import time

import pytest
import tarvik
from conftest import TIMEOUT
from simbus import BROADCAST, SYNC_WRITE, WRITE, v2_frame, v2_status
from support import run_script

TIOCGEXCL = 0x80045440  # _IOR('T', 0x40, int): is the terminal in exclusive mode

# One call on a pseudo-terminal whose other side neither answers nor reads,
# port timeout 50 ms, optionally under a 200 Hz interval timer with a Python
# handler (so every wait is interrupted several times). The call is repeated
# until it fails.
STALLED_LINE = """
    import json, os, signal, sys, time
    import tarvik

    operation, signals = sys.argv[1], sys.argv[2] == "1"
    master, slave = os.openpty()
    ctrl = tarvik.Xl320PyController(os.ttyname(slave), 1_000_000, 0.05)
    fired = 0

    def count(signum, frame):
        global fired
        fired += 1

    if signals:
        signal.signal(signal.SIGALRM, count)
        signal.setitimer(signal.ITIMER_REAL, 0.005, 0.005)
    call = {
        "read": lambda: ctrl.read_present_position(1),
    }[operation]
    outcome = {"error": None}
    for attempt in range(20):
        start = time.monotonic()
        try:
            call()
        except RuntimeError as e:
            outcome = {"error": str(e), "seconds": time.monotonic() - start,
                       "attempt": attempt}
            break
    signal.setitimer(signal.ITIMER_REAL, 0)
    outcome["fired"] = fired
    print(json.dumps(outcome))
"""


@pytest.mark.parametrize("signals", [False, True], ids=["in_peace", "under_signals"])
def test_a_silent_device_fails_within_the_timeout(signals):
    outcome = run_script(STALLED_LINE, "read", int(signals), timeout=5)
    assert outcome["error"] == "Operation timed out"
    assert 0.045 <= outcome["seconds"] < 0.5
    # The handler ran once the call had returned.
    assert (outcome["fired"] > 0) == signals


# A device on the master side of a pseudo-terminal that reads `want` bytes at
# `rate` bytes a second from the first byte on, never faster, then writes
# `answer` and prints the count and digest of what it read.
PACED_DEVICE = """
    import hashlib, os, select, sys, time

    fd, rate, want, answer = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    digest, got = hashlib.sha256(), 0
    select.select([fd], [], [])
    start = time.monotonic()
    while got < want:
        allowed = rate * (time.monotonic() - start) - got
        if allowed < 1:
            time.sleep(0.001)
            continue
        chunk = os.read(fd, int(min(allowed, want - got, 4096)))
        digest.update(chunk)
        got += len(chunk)
    os.write(fd, bytes.fromhex(answer))
    print(got, digest.hexdigest())
"""


@contextlib.contextmanager
def paced_device(rate, want, answer=b""):
    """A pseudo-terminal whose device side, in another process, reads `want`
    bytes at `rate` bytes a second (0: never reads), then sends `answer`.
    Gives the port's path and a function that waits for the device and gives
    its count and digest."""
    master, slave = os.openpty()
    device = None
    try:
        if rate:
            device = subprocess.Popen(
                [sys.executable, "-c", textwrap.dedent(PACED_DEVICE), str(master), str(rate),
                 str(want), answer.hex()], pass_fds=[master], stdout=subprocess.PIPE, text=True)
        yield os.ttyname(slave), lambda: device.communicate(timeout=10)[0].split()
    finally:
        if device:
            device.kill()
            device.wait()
        os.close(master)
        os.close(slave)


def broadcast_frame(kind, size):
    """The frame of a broadcast write ("write") or a group write to servo 1
    ("sync_write") of `size` data bytes at address 0, as the child scripts
    below send them."""
    payload = bytes(range(256)) * (size // 256) + bytes(size % 256)
    if kind == "write":
        return v2_frame(BROADCAST, WRITE, struct.pack("<H", 0) + payload)
    return v2_frame(BROADCAST, SYNC_WRITE, struct.pack("<HHB", 0, size, 1) + payload)


# One group write of `size` bytes at `baud` on the pseudo-terminal `path`,
# port timeout 0.03 s, optionally under a 200 Hz interval timer with a
# Python handler. Prints the error (or None) and the time the call took.
ONE_WRITE = """
    import json, signal, sys, time
    import tarvik

    path, baud, size, signals = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "1"
    ctrl = tarvik.Xl320PyController(path, baud, 0.03)
    payload = bytes(range(256)) * (size // 256) + bytes(size % 256)
    if signals:
        signal.signal(signal.SIGALRM, lambda *_: None)
        signal.setitimer(signal.ITIMER_REAL, 0.005, 0.005)
    start = time.monotonic()
    try:
        ctrl.sync_write_raw_data([1], 0, [payload])
        error = None
    except RuntimeError as e:
        error = str(e)
    seconds = time.monotonic() - start
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(json.dumps({"error": error, "seconds": seconds}))
"""


# A write may take the time its line needs at the baud rate (ten bits a
# byte), plus the port timeout. A pseudo-terminal, like a real adapter,
# reports room again only once much of its queue has gone, at a device's
# 100 kB/s far later than the timeout: a device that keeps up with the line
# gets every byte all the same. When nobody reads, or the device reads well
# below the line's rate, the write fails once that time has passed, signals
# or not.
@pytest.mark.parametrize("baud, size, rate, signals", [
    (833_333, 40_000, 100_000, False),
    (4_000_000, 65_000, 800_000, False),
    (4_000_000, 65_000, 100_000, False),
    (1_000_000, 40_000, 0, False),
    (1_000_000, 40_000, 0, True),
    (20_000_000, 65_000, 0, True),
], ids=["keeping_up_with_a_slow_line", "keeping_up_with_a_fast_line",
        "reading_well_below_a_fast_line", "nobody_reads", "nobody_reads_under_signals",
        "nobody_reads_a_fast_line_under_signals"])
def test_a_write_takes_the_time_its_line_needs(baud, size, rate, signals):
    frame = broadcast_frame("sync_write", size)
    keeps_up = rate * 10 >= baud
    with paced_device(rate, len(frame)) as (path, received):
        outcome = run_script(ONE_WRITE, path, baud, size, int(signals))
        if keeps_up:
            got = received()
    if keeps_up:
        assert outcome["error"] is None
        assert got == [str(len(frame)), hashlib.sha256(frame).hexdigest()]
    else:
        assert outcome["error"] == "Timeout error"
        bound = len(frame) * 10 / baud + 0.03
        assert bound - 0.005 <= outcome["seconds"] < bound + 0.5


def test_a_slowly_draining_line_takes_large_writes():
    payloads = [bytes([k]) * 65000 for k in (1, 2, 3)]
    frames = b"".join(v2_frame(BROADCAST, SYNC_WRITE, struct.pack("<HHB", 0, len(p), 1) + p)
                      for p in payloads)
    # A device reading 256 kB/s, far faster than the 1 Mbaud line.
    with paced_device(256_000, len(frames)) as (path, received):
        ctrl = tarvik.Xl320PyController(path, 1_000_000, TIMEOUT)
        start = time.monotonic()
        for payload in payloads:
            ctrl.sync_write_raw_data([1], 0, [payload])  # reads no answer
        elapsed = time.monotonic() - start
        got = received()
    # Far more than the line buffers: the writes had to wait for the reader.
    assert elapsed > 0.1
    assert got == [str(len(frames)), hashlib.sha256(frames).hexdigest()]


# `count` requests that read no answer, back to back, on an XL-430 at `baud`
# with port timeout `timeout`: broadcast writes or group writes of `size`
# data bytes. Each returns once the kernel has its bytes, so the output
# queue fills and stays full. Prints the error of the call that failed (or
# None), how many calls went before it, and the time from the first call's
# start to the failing call's end.
BACK_TO_BACK = """
    import json, sys, time
    import tarvik

    path, baud, timeout, kind, size, count = (
        sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], int(sys.argv[5]),
        int(sys.argv[6]))
    ctrl = tarvik.Xl430PyController(path, baud, timeout)
    payload = bytes(range(256)) * (size // 256) + bytes(size % 256)
    data = list(payload)
    request = {"write": lambda: ctrl.write_raw_data(254, 0, data),
               "sync_write": lambda: ctrl.sync_write_raw_data([1], 0, [payload])}[kind]
    outcome = {"error": None, "calls": count}
    first = time.monotonic()
    for call in range(count):
        try:
            request()
        except RuntimeError as e:
            outcome = {"error": str(e), "calls": call, "seconds": time.monotonic() - first}
            break
    print(json.dumps(outcome))
"""


# A device that takes bytes at the line's rate (`rate` 1) or faster gets
# every frame whole, however long the queue ahead of each request: a request
# may wait for the line to carry that queue and itself, plus the timeout. A
# device that takes nothing fails the request that finds the queue full once
# that time has passed; one that takes bytes well below the line's rate
# fails a request too, as a stalled line.
@pytest.mark.parametrize("baud, timeout, kind, size, count, rate", [
    (1_000_000, 0.005, "write", 4, 4000, 1.2),
    (1_000_000, 0.005, "sync_write", 250, 150, 1.2),
    (500_000, 0.05, "sync_write", 250, 150, 1),
    (2_000_000, 0.005, "sync_write", 250, 1000, 0),
    (2_000_000, 0.005, "sync_write", 250, 150, 0.25),
], ids=["broadcast_writes_to_a_faster_reader", "group_writes_to_a_faster_reader",
        "group_writes_to_a_reader_at_the_line_rate", "group_writes_to_a_stopped_reader",
        "group_writes_to_a_slow_reader"])
def test_back_to_back_requests_keep_the_line_full(baud, timeout, kind, size, count, rate):
    frame = broadcast_frame(kind, size)
    with paced_device(rate * baud / 10, count * len(frame)) as (path, received):
        outcome = run_script(BACK_TO_BACK, path, baud, timeout, kind, size, count)
        if rate >= 1:
            got = received()
    if rate >= 1:
        assert outcome["error"] is None, outcome
        assert got == [str(count * len(frame)), hashlib.sha256(frame * count).hexdigest()]
        return
    assert outcome["error"] == "Timeout error"
    assert outcome["calls"] < count
    if rate == 0:
        # Nothing left the queue: the request failed once the line had had
        # the time to carry every frame written, its own too, plus the timeout.
        bound = (outcome["calls"] + 1) * len(frame) * 10 / baud + timeout
        assert bound - 0.005 <= outcome["seconds"] < bound + 0.5


# A device that takes the request at `rate` times the line's rate (0: it
# never reads) after group writes of `ahead` data bytes each, and answers
# once it has all of it, or stays silent. The wait for the answer starts
# once what is queued ahead of it has left: it allows the line time of the
# request and of the group writes, beyond the port timeout; on a line faster
# than its rate, no more than 64 KiB of that line time. Prints the error,
# the time from the first group write on, and when the group writes ended.
ANSWER_AFTER_A_LONG_REQUEST = """
    import json, sys, time
    import tarvik

    path, baud, timeout, size = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[5])
    ahead = [int(n) for n in sys.argv[4].split(",") if n]
    ctrl = tarvik.Xl430PyController(path, baud, timeout)
    start = time.monotonic()
    for n in ahead:
        ctrl.sync_write_raw_data([1], 0, [bytes(range(256)) * (n // 256) + bytes(n % 256)])
    ahead_seconds = time.monotonic() - start
    try:
        ctrl.write_raw_data(1, 0, [7] * size)
        error = None
    except RuntimeError as e:
        error = str(e)
    print(json.dumps({"error": error, "seconds": time.monotonic() - start,
                      "ahead_seconds": ahead_seconds}))
"""


@pytest.mark.parametrize("baud, timeout, ahead, size, rate, answers", [
    (1_000_000, 0.1, (), 15_000, 1, True),
    (1_000_000, 0.05, (), 10_000, 1, True),
    (115_200, 0.1, (), 3_000, 1, True),
    (1_000_000, 0.05, (8_000,), 2_000, 1, True),
    # The kernel takes the group write at once, the request in pieces as room
    # comes: together they pass 64 KiB, which counts from when the request's
    # last piece went, not from its start.
    (1_000_000, 0.05, (11_000,), 65_000, 1, True),
    (115_200, 0.05, (), 3_000, 0, False),
    # The kernel takes the group write in pieces, each counted once.
    (500_000, 0.02, (30_000,), 10, 1, False),
    # A reader faster than the line: no more than 64 KiB is counted as queued.
    (1_000_000, 0.02, (65_000,) * 3, 10, 6, False),
], ids=["longer_than_the_kernel_queue", "within_the_kernel_queue", "on_a_slow_line",
        "behind_a_group_write", "behind_more_than_64_kib", "to_a_silent_device",
        "to_a_silent_device_behind_a_group_write", "to_a_silent_device_behind_a_fast_reader"])
def test_the_wait_for_an_answer_starts_once_the_request_has_left(baud, timeout, ahead, size,
                                                                  rate, answers):
    group = b"".join(broadcast_frame("sync_write", n) for n in ahead)
    request = v2_frame(1, WRITE, struct.pack("<H", 0) + bytes([7] * size))
    answer = v2_status(1) if answers else b""
    with paced_device(rate * baud / 10, len(group + request), answer) as (path, received):
        outcome = run_script(ANSWER_AFTER_A_LONG_REQUEST, path, baud, timeout,
                             ",".join(map(str, ahead)), size)
        if rate:
            got = received()
    if rate:
        assert got == [str(len(group + request)), hashlib.sha256(group + request).hexdigest()]
    if answers:
        assert outcome["error"] is None, outcome
        return
    assert outcome["error"] == "Operation timed out"
    # The line time of everything written, but of no more than 64 KiB: at
    # least that of 64 KiB, at most that of 64 KiB from the last write on.
    # Then the timeout.
    written = len(group + request)
    least = min(written, 65_536) * 10 / baud + timeout
    most = min(written, 65_536 + outcome["ahead_seconds"] * baud / 10) * 10 / baud + timeout
    assert least - 0.005 <= outcome["seconds"] < most + 0.5


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


# The suite's watchdog (conftest.py) is a thread of its own: the child, which
# only frees its copy and leaves, takes none of its locks.
@pytest.mark.filterwarnings("ignore:This process .* is multi-threaded:DeprecationWarning")
def test_a_forked_child_leaves_the_exclusive_mode_alone(v2bus):
    ctrl = tarvik.Xl320PyController(v2bus.path, 1_000_000, TIMEOUT)
    pid = os.fork()
    if pid == 0:  # the child frees its copy and leaves without any teardown
        code = 1
        try:
            before = open_descriptors()
            del ctrl
            code = 0 if open_descriptors() == before - 1 else 2
        finally:
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0
    # Privileged processes get past exclusive mode on open; others are refused.
    try:
        fd = os.open(v2bus.path, os.O_RDWR | os.O_NOCTTY)
    except OSError:
        pass
    else:
        try:
            exclusive = fcntl.ioctl(fd, TIOCGEXCL, struct.pack("i", 0))
        finally:
            os.close(fd)
        assert struct.unpack("i", exclusive)[0] == 1
    assert ctrl.ping(1) is True


# What another program may leave on a line: two stop bits, parity checking,
# hardware and software flow control, and the cooked mode of a terminal. A
# pseudo-terminal keeps these flags (not a character size or parity
# generation of its own: it is always 8 bits without parity).
LEFT_BEHIND = {"c": termios.CSTOPB | termios.CRTSCTS,
               "i": termios.IXON | termios.IXOFF | termios.IXANY | termios.INPCK | termios.ICRNL,
               "o": termios.OPOST,
               "l": termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN}


def test_opening_leaves_the_port_8n1_and_raw(v2bus):
    fd = os.open(v2bus.path, os.O_RDWR | os.O_NOCTTY)
    try:
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
        termios.tcsetattr(fd, termios.TCSANOW, [
            iflag | LEFT_BEHIND["i"], oflag | LEFT_BEHIND["o"],
            cflag & ~termios.CSIZE | termios.CS7 | termios.PARENB | LEFT_BEHIND["c"],
            lflag | LEFT_BEHIND["l"], ispeed, ospeed, cc])
        iflag, oflag, cflag, lflag, *_ = termios.tcgetattr(fd)
        assert (cflag & LEFT_BEHIND["c"], iflag & LEFT_BEHIND["i"], oflag & LEFT_BEHIND["o"],
                lflag & LEFT_BEHIND["l"]) == (LEFT_BEHIND["c"], LEFT_BEHIND["i"], LEFT_BEHIND["o"],
                                              LEFT_BEHIND["l"])

        ctrl = tarvik.Xl320PyController(v2bus.path, 1_000_000, TIMEOUT)
        iflag, oflag, cflag, lflag, _ispeed, _ospeed, cc = termios.tcgetattr(fd)
        assert cflag & (termios.CSTOPB | termios.CRTSCTS | termios.PARENB) == 0
        assert cflag & termios.CSIZE == termios.CS8
        assert iflag & (termios.IXON | termios.IXOFF | termios.IXANY | termios.INPCK | termios.ICRNL) == 0
        assert oflag & termios.OPOST == 0
        assert lflag & (termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN) == 0
        assert (cc[termios.VMIN], cc[termios.VTIME]) == (1, 0)
        assert ctrl.ping(1) is True
    finally:
        os.close(fd)

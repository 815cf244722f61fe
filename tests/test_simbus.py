"""Self-tests of the simulated bus, talking to the pty slave directly."""

import os
import select
import struct
import subprocess
import sys
import textwrap
import time
import tty

import pytest

from simbus import (BROADCAST, PING, READ, REBOOT, SYNC_READ, SYNC_WRITE, WRITE,
                    crc16, v1_frame, v1_status, v2_frame, v2_status, v2_stuff, v2_unstuff)


class Port:
    """The module's side of the pty, opened raw like a serial port."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(self.fd)

    def send(self, data):
        os.write(self.fd, data)

    def recv(self, n, timeout=1.0):
        """Read until `n` bytes arrived or `timeout` passed."""
        data, end = b"", time.monotonic() + timeout
        while len(data) < n:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                break
            data += os.read(self.fd, n - len(data))
        return data

    def drain(self, window=0.03):
        """Everything that arrives until the line stays quiet for `window`."""
        data = b""
        while select.select([self.fd], [], [], window)[0]:
            data += os.read(self.fd, 4096)
        return data

    def transact(self, request, answer_len):
        self.send(request)
        return self.recv(answer_len)


@pytest.fixture
def port():
    ports = []

    def open_(bus):
        ports.append(Port(bus.path))
        return ports[-1]

    yield open_
    for p in ports:
        os.close(p.fd)


def addr_len(framing, addr, n):
    return struct.pack("<HH" if framing == "v2" else "BB", addr, n)


def addr_only(framing, addr):
    return struct.pack("<H" if framing == "v2" else "B", addr)


FRAMINGS = ["v1", "v2", "feetech"]


@pytest.mark.parametrize("built, expected", [
    (crc16(b"123456789").to_bytes(2, "big"), "FE E8"),
    (v1_frame(1, PING), "FF FF 01 02 01 FB"),
    (v1_status(1), "FF FF 01 02 00 FC"),
    (v1_status(1, b"\x20\x00"), "FF FF 01 04 00 20 00 DA"),
    (v2_frame(1, PING), "FF FF FD 00 01 03 00 01 19 4E"),
    (v2_frame(1, READ, b"\x25\x00\x02\x00"), "FF FF FD 00 01 07 00 02 25 00 02 00 2D 95"),
    (v2_status(1), "FF FF FD 00 01 04 00 55 00 A1 0C"),
    (v2_status(1, b"\x06\x04\x26"), "FF FF FD 00 01 07 00 55 00 06 04 26 65 5D"),
    (v2_frame(1, WRITE, bytes.fromhex("74 00 FF FF FD 00")),
     "FF FF FD 00 01 0A 00 03 74 00 FF FF FD FD 00 21 E7"),
    (v2_status(1, bytes.fromhex("FF FF FD FF")), "FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E"),
    (v1_frame(1, WRITE, bytes.fromhex("28 FF FF FD")), "FF FF 01 06 03 28 FF FF FD D2"),
])
def test_frame_helpers_match_known_bytes(built, expected):
    assert built == bytes.fromhex(expected)


@pytest.mark.parametrize("plain, stuffed", [
    ("03 74 00 01", "03 74 00 01"),
    ("03 FF FF FD 00", "03 FF FF FD FD 00"),
    ("03 FF FF FD FF FF FD", "03 FF FF FD FD FF FF FD FD"),
    ("03 FF FF FF FD", "03 FF FF FF FD FD"),
    ("03 FF FF FD FD", "03 FF FF FD FD FD"),
    ("FF FF FD", "FF FF FD FD"),
])
def test_v2_stuffing_and_its_undoing(plain, stuffed):
    assert v2_stuff(bytes.fromhex(plain)) == bytes.fromhex(stuffed)
    assert v2_unstuff(bytes.fromhex(stuffed)) == bytes.fromhex(plain)


@pytest.mark.parametrize("received", ["03 FF FF FD 00", "03 FF FF FD", "FF FF FD FD FF FF FD"])
def test_v2_header_without_its_fd_is_not_unstuffed(received):
    assert v2_unstuff(bytes.fromhex(received)) is None


def test_v2_device_unstuffs_requests_and_stuffs_answers(simbus, port):
    bus = simbus("v2", devices=[1])
    p = port(bus)
    data = bytes.fromhex("FF FF FD FF FF FD")
    write = bus.frame(1, WRITE, addr_only("v2", 40) + data)
    assert write[5] == 13  # two added FDs counted
    assert p.transact(write, len(bus.status(1))) == bus.status(1)
    assert bus.memory(1, 40, 6) == data

    answer = bytes.fromhex("FF FF FD 00 01 0C 00 55 00 FF FF FD FD FF FF FD FD 19 16")
    assert p.transact(bus.frame(1, READ, addr_len("v2", 40, 6)), len(answer)) == answer
    assert p.drain() == b""


def test_v2_device_ignores_a_request_holding_a_bare_header(simbus, port):
    bus = simbus("v2", devices=[1])
    p = port(bus)
    params = addr_only("v2", 40) + bytes.fromhex("FF FF FD 00")
    n = len(params) + 3
    head = bytes([0xFF, 0xFF, 0xFD, 0x00, 1, n, 0, WRITE]) + params
    unstuffed = head + struct.pack("<H", crc16(head))
    p.send(unstuffed)
    assert p.drain() == b""
    assert bus.memory(1, 40, 4) == bytes(4)
    assert bus.requests() == [unstuffed]


@pytest.mark.parametrize("framing", FRAMINGS)
def test_ping_write_read_round_trip(simbus, port, framing):
    bus = simbus(framing)
    bus.add_device(1, memory=bytes(range(64)))
    p = port(bus)
    ping = bus.frame(1, PING)
    write = bus.frame(1, WRITE, addr_only(framing, 40) + b"\xaa\xbb\xcc")
    read = bus.frame(1, READ, addr_len(framing, 39, 5))
    empty = bus.status(1)

    assert p.transact(ping, len(empty)) == empty
    assert p.transact(write, len(empty)) == empty
    assert bus.memory(1, 39, 5) == b"\x27\xaa\xbb\xcc\x2b"
    answer = bus.status(1, b"\x27\xaa\xbb\xcc\x2b")
    assert p.transact(read, len(answer)) == answer
    assert p.drain() == b""
    assert bus.requests() == [ping, write, read]


@pytest.mark.parametrize("framing", ["v1", "v2"])
@pytest.mark.parametrize("case", ["absent id", "bad checksum", "reboot absent id"])
def test_unanswered_requests_are_recorded(simbus, port, framing, case):
    bus = simbus(framing, devices=[1])
    p = port(bus)
    request = {
        "absent id": bus.frame(9, READ, addr_len(framing, 0, 2)),
        "bad checksum": bus.frame(1, PING)[:-1] + bytes([bus.frame(1, PING)[-1] ^ 1]),
        "reboot absent id": bus.frame(9, REBOOT),
    }[case]
    p.send(request)
    assert p.drain() == b""
    # the bus is still in step: a good request right after is answered
    assert p.transact(bus.frame(1, PING), len(bus.status(1))) == bus.status(1)
    assert bus.requests() == [request, bus.frame(1, PING)]


@pytest.mark.parametrize("framing, noise", [
    ("v1", b"\x00\x13"),
    ("v1", b"\xff"),
    ("v1", b"\xff\xff\xff"),  # id 0xFF cannot start a frame
    ("v2", b"\x00\xff\xff"),
    ("v2", b"\xff\xff\xfd\xff"),
])
def test_header_is_found_after_noise_and_across_writes(simbus, port, framing, noise):
    bus = simbus(framing, devices=[1])
    p = port(bus)
    ping = bus.frame(1, PING)
    p.send(noise + ping[:3])
    time.sleep(0.01)
    p.send(ping[3:])
    assert p.recv(len(bus.status(1))) == bus.status(1)
    assert bus.requests() == [ping]


def test_unfinished_frame_is_dropped_after_a_gap(simbus, port):
    bus = simbus("v2", devices=[1])
    p = port(bus)
    truncated = bus.frame(1, READ, addr_len("v2", 0, 2))[:-3]
    p.send(truncated)
    time.sleep(0.2)
    assert p.transact(bus.frame(1, PING), len(bus.status(1))) == bus.status(1)
    assert bus.requests() == [bus.frame(1, PING)]


@pytest.mark.parametrize("framing", ["v1", "v2"])
def test_broadcast_ping_answers_in_id_order(simbus, port, framing):
    bus = simbus(framing, devices=[7, 2, 5])
    p = port(bus)
    expected = bus.status(2) + bus.status(5) + bus.status(7)
    assert p.transact(bus.frame(BROADCAST, PING), len(expected)) == expected
    assert p.drain() == b""


@pytest.mark.parametrize("framing", FRAMINGS)
def test_sync_write_then_sync_read(simbus, port, framing):
    bus = simbus(framing, devices=[1, 2, 3])
    p = port(bus)
    # entries for 1, an absent 9 and 3; device 2 is left alone
    sync_write = bus.frame(BROADCAST, SYNC_WRITE, addr_len(framing, 10, 2)
                           + b"\x01\x11\x12" + b"\x09\x91\x92" + b"\x03\x31\x32")
    p.send(sync_write)
    assert bus.requests(wait_for=1) == [sync_write]
    assert [bus.memory(i, 10, 2) for i in (1, 2, 3)] == [b"\x11\x12", b"\0\0", b"\x31\x32"]

    sync_read = bus.frame(BROADCAST, SYNC_READ, addr_len(framing, 10, 2) + b"\x03\x09\x01")
    expected = bus.status(3, b"\x31\x32") + bus.status(1, b"\x11\x12")
    assert p.transact(sync_read, len(expected)) == expected
    assert p.drain() == b""


def test_requests_wait_times_out_with_what_arrived(simbus):
    bus = simbus("v2")
    start = time.monotonic()
    assert bus.requests(wait_for=1, timeout=0.1) == []
    assert 0.09 < time.monotonic() - start < 0.5


def flip_check(frame, framing):
    k = 2 if framing == "v2" else 1
    return frame[:-k] + bytes(b ^ 0xFF for b in frame[-k:])


FAULT_CASES = [
    # (framing, faults, expected answer given the good status and bus)
    ("v2", dict(silent=True), lambda good, bus: b""),
    ("v2", dict(replace=b"\x01\x02\x03"), lambda good, bus: b"\x01\x02\x03"),
    ("v2", dict(bad_checksum=True), lambda good, bus: flip_check(good, "v2")),
    ("v1", dict(bad_checksum=True), lambda good, bus: flip_check(good, "v1")),
    ("v2", dict(wrong_id=2), lambda good, bus: bus.status(2, b"\x06\x04")),
    ("v2", dict(params=b"\x06"), lambda good, bus: bus.status(1, b"\x06")),
    ("v2", dict(error_byte=0x20), lambda good, bus: bus.status(1, b"\x06\x04", err=0x20)),
    ("v1", dict(error_byte=0x20), lambda good, bus: bus.status(1, b"\x06\x04", err=0x20)),
    ("v2", dict(prefix=b"\x00\xff"), lambda good, bus: b"\x00\xff" + good),
    ("v2", dict(split=5), lambda good, bus: good[:5]),
    ("v1", dict(trickle=0.002), lambda good, bus: good),
    ("v2", dict(prefix=b"\xee", bad_checksum=True),
     lambda good, bus: b"\xee" + flip_check(good, "v2")),
]


@pytest.mark.parametrize("framing, faults, expect", FAULT_CASES,
                         ids=[f"{c[0]}-{'+'.join(c[1])}" for c in FAULT_CASES])
def test_faults_once_then_persistent(simbus, port, framing, faults, expect):
    bus = simbus(framing)
    bus.add_device(1, memory=b"\x06\x04")
    p = port(bus)
    read = bus.frame(1, READ, addr_len(framing, 0, 2))
    good = bus.status(1, b"\x06\x04")
    bad = expect(good, bus)

    def answers(expected):
        return [p.transact(read, len(a)) for a in expected]

    bus.misbehave(1, once=True, **faults)
    assert answers([bad, good, good]) == [bad, good, good]
    bus.misbehave(1, **faults)
    assert answers([bad, bad]) == [bad, bad]
    bus.behave()
    assert answers([good]) == [good]
    assert p.drain() == b""


def test_device_faults_override_bus_wide_ones(simbus, port):
    bus = simbus("v2", devices=[1, 2])
    p = port(bus)

    def errors():
        expected_len = len(bus.status(1))
        return [p.transact(bus.frame(i, PING), expected_len)[8] for i in (1, 2)]

    bus.misbehave(error_byte=1)
    bus.misbehave(2, error_byte=2)
    assert errors() == [1, 2]
    bus.behave(2)
    assert errors() == [1, 1]
    bus.behave()
    assert errors() == [0, 0]


def test_delayed_answer(simbus, port):
    bus = simbus("v2", devices=[1])
    p = port(bus)
    bus.misbehave(1, once=True, delay=0.2)
    status = bus.status(1)
    start = time.monotonic()
    p.send(bus.frame(1, PING))
    assert p.recv(1, timeout=0.1) == b""
    assert p.recv(len(status), timeout=0.5) == status
    assert 0.18 < time.monotonic() - start < 1.0
    assert p.transact(bus.frame(1, PING), len(status)) == status


def test_trickled_answer_comes_one_byte_at_a_time(simbus, port):
    bus = simbus("v1", devices=[1])
    p = port(bus)
    bus.misbehave(1, once=True, trickle=0.1)
    status = bus.status(1)  # six bytes, the last one due 0.5 s after the first
    start = time.monotonic()
    p.send(bus.frame(1, PING))
    assert p.recv(1) == status[:1]
    assert time.monotonic() - start < 0.4
    assert p.recv(len(status) - 1) == status[1:]
    assert 0.49 < time.monotonic() - start < 2.0


def test_reset_leaves_a_fresh_bus(simbus, port):
    bus = simbus("v1", devices=[1, 2])
    p = port(bus)
    bus.set_memory(2, 0, b"\x06\x04")
    bus.misbehave(2, error_byte=0x20)
    bus.misbehave(once=True, delay=0.05)
    p.send(bus.frame(1, PING))
    bus.stream(chunk=b"\x55", period=0.01)
    bus.reset([2, 3])
    time.sleep(0.1)
    p.drain()
    assert bus.requests() == []
    assert p.transact(bus.frame(1, PING), 1) == b""  # gone
    read = bus.frame(2, READ, addr_len("v1", 0, 2))
    assert p.transact(read, 8) == bus.status(2, b"\x00\x00")  # zeroed, no fault
    assert p.transact(bus.frame(3, PING), 6) == bus.status(3)
    assert p.drain(0.05) == b""


def test_inject_and_stream(simbus, port):
    bus = simbus("feetech")
    p = port(bus)
    bus.inject(b"\xaa\xbb")
    assert p.recv(2) == b"\xaa\xbb"

    bus.stream(chunk=b"\x55", period=0.001)
    got = p.recv(20, timeout=0.5)
    assert got == b"\x55" * 20
    bus.stream(False)
    p.drain()
    assert p.drain(0.05) == b""


def test_server_exits_when_test_process_dies(tmp_path):
    code = textwrap.dedent(f"""
        import os, sys
        sys.path.insert(0, {os.path.dirname(__file__)!r})
        from simbus import SimBus
        print(SimBus("v2").pid, flush=True)
        os._exit(0)
    """)
    pid = int(subprocess.run([sys.executable, "-c", code], capture_output=True,
                             text=True, check=True, timeout=10).stdout)

    def alive():
        try:
            with open(f"/proc/{pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            return False

    end = time.monotonic() + 2
    while alive() and time.monotonic() < end:
        time.sleep(0.01)
    assert not alive()

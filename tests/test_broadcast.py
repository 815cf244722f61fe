"""Requests to the broadcast id 254, under the three framings.

Devices never answer a write, a reboot or a factory reset addressed to every
device: these calls return once the request is written, and every device on
the bus has taken it. A ping or a read of 254 still waits for an answer: every
simulated device answers a ping of 254 with its own id, which ends the ping.
"""

import os
import time

import pytest
import tarvik

from conftest import TIMEOUT
from simbus import BROADCAST, FACTORY_RESET, REBOOT, WRITE
from support import H, call

DEVICES = (1, 2, 3)


def write_params(framing, addr, data):
    """The parameters of a Write: the address (two bytes under 2.0), the data."""
    return bytes([addr, 0] if framing == "v2" else [addr]) + bytes(data)


# class, framing, method and arguments after the id, result, and the bytes
# every device then holds at an address (None: no register is written).
CASES = [
    ("Xl430PyController", "v2", ("write_goal_position", 777), None, (116, "09 03 00 00")),
    ("Xl430PyController", "v2", ("write_torque_enable", 1), None, (64, "01")),
    ("Xl330PyController", "v2", ("write_raw_goal_position", -2), None, (116, "FE FF FF FF")),
    ("Xl330PyController", "v2", ("write_torque_enable", True), None, (64, "01")),
    ("Xl430PyController", "v2", ("write_raw_data", 65, [1]), None, (65, "01")),
    ("Xl430PyController", "v2", ("reboot",), True, None),
    ("Xl430PyController", "v2", ("factory_reset",), None, None),
    ("AxPyController", "v1", ("write_ccw_compliance_margin", 1), None, (27, "01")),
    ("AxPyController", "v1", ("write_goal_position", 0.0), None, (30, "00 02")),
    ("AxPyController", "v1", ("write_raw_goal_position", 0x3FF), None, (30, "FF 03")),
    ("AxPyController", "v1", ("write_raw_data", 25, [1, 0]), None, (25, "01 00")),
    ("AxPyController", "v1", ("reboot",), True, None),
    ("AxPyController", "v1", ("factory_reset", False, False), None, None),
    ("Sts3215PyController", "feetech", ("write_torque_enable", True), None, (40, "01")),
    ("Sts3215PyController", "feetech", ("write_raw_goal_position", -1), None, (42, "FF FF")),
    ("Sts3215PyController", "feetech", ("write_acceleration", 9), None, (41, "09")),
    ("Sts3215PyController", "feetech", ("write_raw_data", 41, [7]), None, (41, "07")),
    ("Sts3215PyController", "feetech", ("reboot",), True, None),
    ("Sts3215PyController", "feetech", ("factory_reset", False, False), None, None),
]


def expected_request(bus, method, args, stored):
    """The request the call puts on the wire."""
    if method == "reboot":
        return bus.frame(BROADCAST, REBOOT)
    if method == "factory_reset":  # 2.0 keeps the id and the baud rate by default
        return bus.frame(BROADCAST, FACTORY_RESET, b"\x02" if bus.framing == "v2" else b"")
    addr, data = stored
    return bus.frame(BROADCAST, WRITE, write_params(bus.framing, addr, H(data)))


@pytest.mark.parametrize("cls, framing, sent, result, stored", CASES,
                         ids=[f"{c[0][:-12]}-{c[2][0]}" for c in CASES])
def test_a_request_to_every_device_returns_once_sent(simbus, cls, framing, sent, result,
                                                    stored):
    bus = simbus(framing, devices=DEVICES)
    # A call that waited for an answer would take the whole second.
    ctrl = getattr(tarvik, cls)(bus.path, 1_000_000, 1.0)
    method, *args = sent
    start = time.monotonic()
    assert call(ctrl, method, BROADCAST, *args) is result
    assert time.monotonic() - start < 0.1
    assert bus.requests(wait_for=1) == [expected_request(bus, method, args, stored)]
    if stored is not None:
        addr, data = stored
        assert [bus.memory(dev, addr, len(H(data))) for dev in DEVICES] == [H(data)] * 3
    assert ctrl.ping(1) is True  # nothing left over for the next call


@pytest.mark.parametrize("cls, framing, reader", [
    ("Xl430PyController", "v2", "read_goal_position"),
    ("AxPyController", "v1", "read_goal_position"),
    ("Sts3215PyController", "feetech", "read_raw_goal_position"),
])
def test_a_read_of_the_broadcast_id_still_waits_for_its_answer(simbus, cls, framing, reader):
    bus = simbus(framing, devices=DEVICES)
    ctrl = getattr(tarvik, cls)(bus.path, 1_000_000, TIMEOUT)
    start = time.monotonic()
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        call(ctrl, reader, BROADCAST)
    assert time.monotonic() - start >= TIMEOUT * 0.9


@pytest.mark.parametrize("cls, framing, devices", [
    ("Xl430PyController", "v2", DEVICES),
    ("AxPyController", "v1", DEVICES),
    ("Sts3215PyController", "feetech", DEVICES),
    ("Xl430PyController", "v2", ()),
])
def test_a_ping_of_the_broadcast_id_is_false_once_answered_or_timed_out(
        simbus, cls, framing, devices):
    bus = simbus(framing, devices=devices)
    ctrl = getattr(tarvik, cls)(bus.path, 1_000_000, 1.0)
    start = time.monotonic()
    assert ctrl.ping(BROADCAST) is False
    elapsed = time.monotonic() - start
    if devices:
        assert elapsed < 0.5  # the first answer, whose id is not 254, ends it
        assert ctrl.ping(2) is True  # the other answers are drained first
    else:
        assert elapsed >= 0.9


@pytest.mark.parametrize("cls", ["Xl430PyController", "AxPyController", "Sts3215PyController"])
def test_a_request_to_every_device_that_cannot_be_written_still_raises(cls):
    # Nobody reads the line: the writes fill it, and one then fails.
    master, slave = os.openpty()
    try:
        ctrl = getattr(tarvik, cls)(os.ttyname(slave), 1_000_000, 0.05)
        with pytest.raises(RuntimeError, match="^Timeout error$"):
            for _ in range(1000):
                ctrl.write_raw_data(BROADCAST, 0, [0x55] * 250)
    finally:
        os.close(master)
        os.close(slave)

"""Sm40BlPyController and Sts3025BlPyController on a simulated Feetech bus.

Both classes carry the STS-family register table of Sts3215PyController, with
the same conversions, plus two read-only firmware-version bytes at addresses 0
and 1. The conversion tables themselves are covered with the STS3215 (Python
and C++); here: the method set, the two new registers, the wire frames of
these classes, a sample of converted values and the group-write limits.
"""

import collections
import math

import pytest
import tarvik

from simbus import READ, SYNC_READ
from support import (FIXED, H, assert_nothing_sent_and_usable, assert_same, call_id,
                     open_controller, public_names)

CLASSES = [tarvik.Sm40BlPyController, tarvik.Sts3025BlPyController]
STS3215 = tarvik.Sts3215PyController
PI = math.pi
FIRMWARE = {"firmware_main_version": 0, "firmware_sub_version": 1}


@pytest.fixture(params=CLASSES, ids=lambda cls: cls.__name__)
def cls(request):
    return request.param


@pytest.fixture
def bus(simbus):
    return simbus("feetech", devices=(1, 2, 3, 7))


@pytest.fixture
def ctrl(cls, bus):
    return open_controller(cls, bus)


def C(method, *args, **kwargs):
    """One call: the method's name and its arguments."""
    return method, args, kwargs


def run(ctrl, call):
    method, args, kwargs = call
    return getattr(ctrl, method)(*args, **kwargs)


def family(name):
    if name in FIXED:
        return "fixed"
    for prefix in ("sync_read_raw_", "sync_write_raw_", "sync_read_", "sync_write_",
                   "read_raw_", "write_raw_", "read_", "write_"):
        if name.startswith(prefix):
            return prefix
    raise AssertionError(name)


# --------------------------------------------------------------- the class

def test_method_set_is_the_family_table_plus_the_firmware_reads(cls):
    added = {prefix + reg for prefix in ("read_", "sync_read_") for reg in FIRMWARE}
    assert public_names(cls) == public_names(STS3215) | added
    assert collections.Counter(map(family, public_names(cls))) == {
        "read_": 48, "sync_read_": 48, "write_": 37, "sync_write_": 37,
        "read_raw_": 11, "sync_read_raw_": 11, "write_raw_": 7, "sync_write_raw_": 7,
        "fixed": 7}
    assert len(public_names(cls)) == 213
    assert cls.__name__ == cls.__qualname__
    assert cls.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert not cls.__doc__


def test_docstrings_are_those_of_the_family(cls):
    for name in public_names(STS3215):
        ours, family_method = getattr(cls, name), getattr(STS3215, name)
        assert ours.__text_signature__ == family_method.__text_signature__, name
        assert ours.__doc__ == family_method.__doc__, name
    for reg in FIRMWARE:
        assert getattr(cls, "read_" + reg).__text_signature__ == "($self, id)"
        assert getattr(cls, "sync_read_" + reg).__text_signature__ == "($self, ids)"
        assert getattr(cls, "read_" + reg).__doc__ is None
        assert getattr(cls, "sync_read_" + reg).__doc__ is None
    # Converted reads and every write name the raw type; plain reads carry no line.
    assert cls.read_max_torque_limit.__doc__ is None
    assert cls.read_present_position.__doc__ == "Read register *$name* (addr: $addr, type: u16)"
    assert cls.read_goal_position.__doc__ == "Read register *$name* (addr: $addr, type: i16)"
    assert cls.write_raw_goal_position.__doc__ == \
        "Write raw register *$name* (addr: $addr, type: i16)"
    assert cls.write_lock.__doc__ == "Write register *$name* (addr: $addr, type: u8)"
    assert cls.sync_read_raw_present_load.__doc__ == \
        "Sync read raw register *$name* (addr: $addr, type: u16)"
    assert cls.sync_write_goal_time.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: u16)"


# --------------------------------------------------------------- the firmware registers

@pytest.mark.parametrize("reg", FIRMWARE)
def test_firmware_version_registers(ctrl, bus, reg):
    addr = FIRMWARE[reg]
    bus.set_memory(1, 0, bytes([200, 7]))
    bus.set_memory(2, 0, bytes([255, 0]))
    expected = {1: [200, 7], 2: [255, 0]}
    assert getattr(ctrl, "read_" + reg)(1) == [expected[1][addr]]
    assert getattr(ctrl, "sync_read_" + reg)([2, 1]) == [expected[2][addr], expected[1][addr]]
    assert bus.requests(wait_for=2) == [bus.frame(1, READ, bytes([addr, 1])),
                                        bus.frame(0xFE, SYNC_READ, bytes([addr, 1, 2, 1]))]
    # read-only: no write of any kind, no raw twins
    for prefix in ("write_", "sync_write_", "read_raw_", "write_raw_", "sync_read_raw_"):
        assert not hasattr(ctrl, prefix + reg)


# --------------------------------------------------------------- frames, one device

SINGLE_FRAMES = [
    # call, request, answer of the servo (None: the simulated one), result
    (C("read_model", 1), "FF FF 01 04 02 03 02 F3", "FF FF 01 04 00 34 12 B4", [4660]),
    (C("read_model", 1), "FF FF 01 04 02 03 02 F3", "FF FF 01 04 00 2C 01 CD", [300]),
    # the status error byte is never looked at
    (C("read_model", 1), "FF FF 01 04 02 03 02 F3", "FF FF 01 04 20 34 12 94", [4660]),
    (C("read_firmware_main_version", 1), "FF FF 01 04 02 00 01 F7", "FF FF 01 03 00 C8 33",
     [200]),
    (C("read_firmware_sub_version", 1), "FF FF 01 04 02 01 01 F6", None, [0]),
    (C("read_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", "FF FF 01 04 00 34 12 B4",
     [4660]),
    (C("read_present_current", 1), "FF FF 01 04 02 45 02 B1", "FF FF 01 04 00 FF FF FC",
     [65535]),
    (C("write_id", 1, 2), "FF FF 01 04 03 05 02 F0", None, None),
    (C("write_goal_time", 1, 0x1234), "FF FF 01 05 03 2C 34 12 84", None, None),
    (C("write_torque_limit", id=3, value=1000), "FF FF 03 05 03 30 E8 03 D9", None, None),
    (C("write_max_torque_limit", 1, 1000), "FF FF 01 05 03 10 E8 03 FB", None, None),
    (C("write_raw_offset", 1, 300), "FF FF 01 05 03 1F 2C 01 AA", None, None),
    (C("write_raw_goal_position", 1, -1), "FF FF 01 05 03 2A FF FF CE", None, None),
    (C("write_raw_goal_speed", 1, 32868), "FF FF 01 05 03 2E 64 80 E4", None, None),
    (C("write_max_angle_limit", 1, 2048), "FF FF 01 05 03 0B 00 10 DB", None, None),
    (C("write_min_angle_limit", 1, -1), "FF FF 01 05 03 09 01 08 E4", None, None),
    (C("write_offset", 1, -4095), "FF FF 01 05 03 1F FF 1F B9", None, None),
    (C("write_torque_enable", 1, False), "FF FF 01 04 03 28 00 CF", None, None),
    (C("write_goal_position", 1, 1.0), "FF FF 01 05 03 2A 8B 0A 37", None, None),
    (C("write_goal_speed", 1, -0.0001), "FF FF 01 05 03 2E 00 80 48", None, None),
    (C("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
]


@pytest.mark.parametrize("call, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(ctrl, bus, call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(None, once=True, replace=H(answer_hex))
    assert run(ctrl, call) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


# --------------------------------------------------------------- frames, group

GROUP_READS = [
    # call, request, answer parameters by id (others: the simulated memory), result
    (C("sync_read_id", [1, 2, 3]), "FF FF FE 07 82 05 01 01 02 03 6C",
     {1: "01", 2: "02", 3: "03"}, [1, 2, 3]),
    (C("sync_read_goal_time", [7]), "FF FF FE 05 82 2C 02 07 45", {7: "34 12"}, [4660]),
    (C("sync_read_max_torque_limit", [1, 2]), "FF FF FE 06 82 10 02 01 02 64",
     {1: "34 12", 2: "FF FF"}, [4660, 65535]),
    (C("sync_read_firmware_main_version", [1, 2]), "FF FF FE 06 82 00 01 01 02 75",
     {1: "C8", 2: "FF"}, [200, 255]),
    (C("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
     {1: "00 08", 2: "00 00"}, [0.0, -PI]),
    # empty ids: the request still goes out, nothing is awaited
    (C("sync_read_model", []), "FF FF FE 04 82 03 02 76", {}, []),
    (C("sync_read_raw_data", [], 56, 2), "FF FF FE 04 82 38 02 41", {}, []),
    # raw data: each answer as it came, whatever its length
    (C("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C", {2: "05"},
     [b"\0\0", b"\x05"]),
]


@pytest.mark.parametrize("call, request_hex, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(ctrl, bus, call, request_hex, answers, result):
    for dev_id, params in answers.items():
        bus.misbehave(dev_id, once=True, params=H(params))
    assert_same(run(ctrl, call), result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_WRITES = [
    (C("sync_write_goal_time", [1, 2], [1000, 500]),
     "FF FF FE 0A 83 2C 02 01 E8 03 02 F4 01 63"),
    (C("sync_write_goal_time", [1, 2], [4660, 500]),
     "FF FF FE 0A 83 2C 02 01 34 12 02 F4 01 08"),
    (C("sync_write_acceleration", [1, 2, 3], [10, 20, 30]),
     "FF FF FE 0A 83 29 01 01 0A 02 14 03 1E 08"),
    (C("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 05 01 01 03 02 04 66"),
    (C("sync_write_offset", [1, 2], [100, -100]), "FF FF FE 0A 83 1F 02 01 64 00 02 64 08 80"),
    (C("sync_write_torque_enable", [1, 2, 3], [True, False, True]),
     "FF FF FE 0A 83 28 01 01 01 02 00 03 01 43"),
    (C("sync_write_goal_position", [1, 2], [0.0, 1.0]),
     "FF FF FE 0A 83 2A 02 01 00 08 02 8B 0A A8"),
    (C("sync_write_raw_goal_position", [1], [-2048]), "FF FF FE 07 83 2A 02 01 00 F8 52"),
    (C("sync_write_raw_data", [1, 2], 30, [bytes([1, 2]), [3, 4]]),
     "FF FF FE 0A 83 1E 02 01 01 02 02 03 04 47"),
    # any mixture of byte sequences
    (C("sync_write_raw_data", [1, 2, 3, 4], 30,
       [b"\x01\x02", bytearray(b"\x03\x04"), [5, 6], (7, 8)]),
     "FF FF FE 10 83 1E 02 01 01 02 02 03 04 03 05 06 04 07 08 20"),
    # empty items: a length byte of 0, then the ids alone
    (C("sync_write_raw_data", [1, 2], 30, [b"", []]), "FF FF FE 06 83 1E 00 01 02 57"),
    # values beyond the ids are converted but not sent
    (C("sync_write_id", [1], [3, 4]), "FF FF FE 06 83 05 01 01 03 6E"),
    (C("sync_write_raw_data", [1], 30, [[5], [6]]), "FF FF FE 06 83 1E 01 01 05 53"),
    (C("sync_write_offset", [1], [0, 5]), "FF FF FE 07 83 1F 02 01 00 00 55"),
]


@pytest.mark.parametrize("call, request_hex", GROUP_WRITES, ids=call_id)
def test_group_write_frames(ctrl, bus, call, request_hex):
    assert run(ctrl, call) is None
    assert bus.requests(wait_for=1) == [H(request_hex)]


@pytest.mark.parametrize("method, width, most", [("sync_write_acceleration", 1, 125),
                                                  ("sync_write_goal_time", 2, 83)])
def test_largest_group_write_is_one_packet(ctrl, bus, internal_failure, method, width, most):
    getattr(ctrl, method)(list(range(most)), [1] * most)
    (frame,) = bus.requests(wait_for=1)
    assert frame[3] == 2 + 2 + most * (1 + width) == len(frame) - 4  # 254 and 253
    bus.clear()
    with pytest.raises(internal_failure):
        getattr(ctrl, method)(list(range(most + 1)), [1] * (most + 1))
    assert_nothing_sent_and_usable(ctrl, bus)


# --------------------------------------------------------------- converted values (a sample)

READS = [
    # register, raw, converted
    ("goal_position", 2699, 0.9986214929135526),
    ("goal_position", 1396, -1.000155473701438),
    ("goal_position", 0x0801, 0.0015339807878858025),
    ("goal_speed", 0x8FFF, -6.283185307179586),
    ("goal_speed", 0x828B, -0.9988653565259855),
    ("offset", 0x0805, -5),
    ("offset", 0x1001, 2049),
    ("offset", 0x2801, 2049),
    ("max_angle_limit", 0x2ABC, 2748),
    ("min_angle_limit", 0x0801, -1),
    ("present_position", 0x1FFF, 4095),
    ("present_position", 0xF000, 0),
    ("present_speed", 0x8001, -1),
    ("present_load", 0x0C05, -5),
    ("present_load", 0xFBFF, 1023),
    ("present_load", 0x07FF, -1023),
    ("lock", 2, True),
    ("moving", 0, False),
]
ADDR = {"goal_position": 42, "goal_speed": 46, "offset": 31, "max_angle_limit": 11,
        "min_angle_limit": 9, "present_position": 56, "present_speed": 58,
        "present_load": 60, "lock": 55, "moving": 66}


@pytest.mark.parametrize("reg, raw, value", READS, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_reads(ctrl, bus, reg, raw, value):
    width = 1 if isinstance(value, bool) else 2
    bus.set_memory(2, ADDR[reg], raw.to_bytes(width, "little"))
    as_raw = raw - 0x10000 if reg == "goal_position" and raw >= 0x8000 else raw
    assert_same(getattr(ctrl, "read_" + reg)(2), [value])
    assert_same(getattr(ctrl, "sync_read_" + reg)([2]), [value])
    assert_same(getattr(ctrl, "read_raw_" + reg)(2), [as_raw])


WRITES = [
    # register, value, raw stored
    ("goal_speed", PI, 2047),
    ("goal_speed", -50.0, 0xFF4A),
    ("goal_speed", 50.27622294514127, 0x7FFF),
    ("goal_speed", -0.001, 0x8000),
    ("goal_position", 0, 2048),
    ("goal_position", math.nan, 0),
    ("offset", -2047, 0x0FFF),
    ("max_angle_limit", 4095, 0x17FF),
]


@pytest.mark.parametrize("reg, value, raw", WRITES, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_writes(ctrl, bus, reg, value, raw):
    stored = (raw & 0xFFFF).to_bytes(2, "little")
    assert getattr(ctrl, "write_" + reg)(1, value) is None
    assert bus.memory(1, ADDR[reg], 2) == stored
    bus.clear()
    assert getattr(ctrl, "sync_write_" + reg)([2], [value]) is None
    assert bus.requests(wait_for=1)[0][6:-1] == bytes([2, 2]) + stored


def test_raw_offset_code_reads_back(ctrl, bus):
    ctrl.write_raw_offset(1, 0x1800)
    assert bus.memory(1, 31, 2) == H("00 18")
    assert ctrl.read_offset(1) == [-2048]
    assert ctrl.read_raw_offset(1) == [6144]


RANGE_ERRORS = [
    (C("write_goal_speed", 1, 50.27622294514128),
     "goal_speed value 32767 out of range [-32767, 32767]"),
    (C("write_goal_speed", 1, -60.0), "goal_speed value 39104 out of range [-32767, 32767]"),
    (C("sync_write_goal_speed", [1], [math.nan]),
     "goal_speed value 0 out of range [-32767, 32767]"),
    (C("write_max_angle_limit", 1, -5000), "offset value -5000 out of range [-4095, 4095]"),
    (C("write_min_angle_limit", 1, -4096), "offset value -4096 out of range [-4095, 4095]"),
    # the first failing element is named, and nothing is sent
    (C("sync_write_min_angle_limit", [1, 2, 3], [0, 5000, -6000]),
     "offset value 5000 out of range [-4095, 4095]"),
    # a surplus value with no id to go to still fails the call
    (C("sync_write_offset", [1], [0, 9999]), "offset value 9999 out of range [-4095, 4095]"),
]


@pytest.mark.parametrize("call, text", RANGE_ERRORS, ids=call_id)
def test_range_errors_send_nothing(ctrl, bus, call, text):
    with pytest.raises(RuntimeError) as excinfo:
        run(ctrl, call)
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(ctrl, bus)


# --------------------------------------------------------------- what the bus cannot carry

def test_fewer_values_than_ids_keep_the_register_width(ctrl, bus):
    # Only the paired ids are written, under a length byte that describes them
    # (a length computed from the pair bytes per id would be 0 here).
    bus.set_memory(3, 41, b"\x63")
    ctrl.sync_write_acceleration([1, 2, 3], [10, 20])
    assert bus.requests(wait_for=1) == [H("FF FF FE 08 83 29 01 01 0A 02 14 2B")]
    assert [bus.memory(i, 41, 1) for i in (1, 2, 3)] == [b"\x0a", b"\x14", b"\x63"]


@pytest.mark.parametrize("call", [
    C("sync_write_acceleration", [], [10]),
    C("sync_write_goal_time", [1], []),
    # items of unequal length cannot share one length byte
    C("sync_write_raw_data", [1, 2], 30, [[1], [2, 3]]),
    # more than one packet can carry
    C("write_raw_data", 1, 0, [0] * 253),
    C("sync_read_raw_data", list(range(252)), 0, 1),
], ids=["empty ids", "empty values", "unequal items", "253 data bytes",
        "252 ids"])
def test_refused_before_anything_is_sent(ctrl, bus, internal_failure, call):
    with pytest.raises(internal_failure):
        run(ctrl, call)
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("call, params, result", [
    (C("read_firmware_main_version", 1), b"\x01\x02", [0]),
    (C("read_goal_position", 1), b"\x00", [-PI]),
    (C("sync_read_present_load", [1, 2]), b"", [0, 0]),
], ids=call_id)
def test_wrong_width_answer_is_an_internal_failure(ctrl, bus, internal_failure, call, params,
                                                   result):
    bus.misbehave(1, once=True, params=params)
    with pytest.raises(internal_failure):
        run(ctrl, call)
    # nothing is decoded from it, and the object stays usable
    assert run(ctrl, call) == result

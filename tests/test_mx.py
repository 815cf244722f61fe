"""MxPyController on a simulated Dynamixel 1.0 bus.

Positions and angle limits are signed 16-bit steps, 4096 per turn with step
2048 at 0 rad, exchanged in radians (raw twins give the step count); every
other register is a plain integer, `multi_turn_offset` the only signed one.
"""

import math
from fractions import Fraction

import pytest
import tarvik

from conftest import TIMEOUT
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import (H, OUT_OF_RANGE, assert_nothing_sent_and_usable, assert_signatures_and_docs,
                     call, call_id, methods_of, open_controller, public_names, sync_write_values)

MX = tarvik.MxPyController
SILENCE_TIMEOUT = 0.02  # tests that wait for an answer that never comes
PI = math.pi

# name, address, raw type, writable, converted to radians
REGISTERS = [
    ("model_number", 0, "u16", False, False),
    ("firmware_version", 2, "u8", False, False),
    ("id", 3, "u8", True, False),
    ("baudrate", 4, "u8", True, False),
    ("return_delay_time", 5, "u8", True, False),
    ("cw_angle_limit", 6, "i16", True, True),
    ("ccw_angle_limit", 8, "i16", True, True),
    ("temperature_limit", 11, "u8", True, False),
    ("min_voltage_limit", 12, "u8", True, False),
    ("max_voltage_limit", 13, "u8", True, False),
    ("max_torque", 14, "u16", True, False),
    ("status_return_level", 16, "u8", True, False),
    ("alarm_led", 17, "u8", True, False),
    ("shutdown", 18, "u8", True, False),
    ("multi_turn_offset", 20, "i16", True, False),
    ("resolution_divider", 22, "u8", True, False),
    ("torque_enable", 24, "u8", True, False),
    ("led", 25, "u8", True, False),
    ("d_gain", 26, "u8", True, False),
    ("i_gain", 27, "u8", True, False),
    ("p_gain", 28, "u8", True, False),
    ("goal_position", 30, "i16", True, True),
    ("moving_speed", 32, "u16", True, False),
    ("torque_limit", 34, "u16", True, False),
    ("present_position", 36, "i16", False, True),
    ("present_speed", 38, "u16", False, False),
    ("present_load", 40, "u16", False, False),
    ("present_voltage", 42, "u8", False, False),
    ("present_temperature", 43, "u8", False, False),
    ("registered", 44, "u8", False, False),
    ("moving", 46, "u8", False, False),
    ("lock", 47, "u8", True, False),
    ("punch", 48, "u16", True, False),
    ("realtime_tick", 50, "u16", False, False),
    ("goal_acceleration", 73, "u8", True, False),
]
CONVERTED = [(name, addr) for name, addr, _, _, conv in REGISTERS if conv]
WRITABLE_CONVERTED = [(name, addr) for name, addr, _, w, conv in REGISTERS if conv and w]


@pytest.fixture
def bus(simbus):
    return simbus("v1", devices=(1, 2, 3, 5))


@pytest.fixture
def mx(bus):
    return open_controller(MX, bus)


def le(value, width=2):
    """Little-endian bytes of a value, negative ones as two's complement."""
    return (value & (1 << 8 * width) - 1).to_bytes(width, "little")


def assert_same(actual, expected):
    """Equal lists whose items also have the expected type."""
    assert actual == expected
    assert [type(a) for a in actual] == [type(e) for e in expected]


# --------------------------------------------------------------- the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, "RW" if writable else "R", converted)
                      for name, _addr, typ, writable, converted in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 141
    assert public_names(MX) == set(methods)
    assert MX.__name__ == "MxPyController"
    assert MX.__text_signature__ == "(serial_port, baudrate, timeout)"


def test_docstrings_name_the_raw_type_and_keep_the_markers():
    assert_signatures_and_docs(MX, expected_methods())
    # Radians in Python, the register's i16 in the documentation.
    assert MX.write_goal_position.__doc__ == "Write register *$name* (addr: $addr, type: i16)"
    assert MX.sync_write_raw_cw_angle_limit.__doc__ == \
        "Sync write raw register *$name* (addr: $addr, type: i16)"
    assert MX.write_punch.__doc__ == "Write register *$name* (addr: $addr, type: u16)"
    assert MX.write_multi_turn_offset.__doc__ == "Write register *$name* (addr: $addr, type: i16)"
    assert MX.read_punch.__doc__ is None and MX.sync_read_led.__doc__ is None


@pytest.mark.parametrize("name, addr, typ, writable, converted", REGISTERS,
                         ids=[r[0] for r in REGISTERS])
def test_every_register_at_its_address_width_and_type(mx, bus, name, addr, typ, writable,
                                                      converted):
    width = 1 if typ == "u8" else 2
    raw = "raw_" if converted else ""
    stored = {"u8": 0xFE, "u16": 0xFFFE, "i16": -2}[typ]
    for dev_id in (1, 2):
        bus.set_memory(dev_id, addr, le(stored, width))
    assert_same(call(mx, f"read_{raw}{name}", 1), [stored])
    assert_same(call(mx, f"sync_read_{raw}{name}", [2, 1]), [stored, stored])
    assert bus.requests(wait_for=2) == [v1_frame(1, READ, bytes([addr, width])),
                                        v1_frame(0xFE, SYNC_READ, bytes([addr, width, 2, 1]))]
    if not writable:
        return
    bus.clear()
    value = {"u8": 0xA5, "u16": 0xA55A, "i16": -0x5AA6}[typ]
    assert call(mx, f"write_{raw}{name}", 1, value) is None
    assert call(mx, f"sync_write_{raw}{name}", [2, 3], [value, value]) is None
    entry = le(value, width)
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, bytes([addr]) + entry),
        v1_frame(0xFE, SYNC_WRITE, bytes([addr, width, 2]) + entry + bytes([3]) + entry)]
    assert [bus.memory(i, addr, width) for i in (1, 2, 3)] == [entry] * 3


# --------------------------------------------------------------- worked frames, one device

SINGLE_FRAMES = [
    # method and args, request, answer of the servo (None: the simulated one), result
    (("write_goal_position", 1, 0.0), "FF FF 01 05 03 1E 00 08 D0", None, None),
    (("write_raw_goal_position", 1, -1), "FF FF 01 05 03 1E FF FF DA", None, None),
    (("write_cw_angle_limit", 1, -PI), "FF FF 01 05 03 06 00 00 F0", None, None),
    (("read_present_position", 1), "FF FF 01 04 02 24 02 D2", "FF FF 01 04 00 01 08 F1",
     [0.0015339807878858025]),
    (("read_raw_present_position", 1), "FF FF 01 04 02 24 02 D2", "FF FF 01 04 00 01 08 F1",
     [2049]),
    # plain words: no direction bit taken out, flags stay ints
    (("read_present_load", 1), "FF FF 01 04 02 28 02 CE", "FF FF 01 04 00 00 04 F6", [1024]),
    (("read_present_temperature", 1), "FF FF 01 04 02 2B 01 CC", "FF FF 01 03 00 2D CE", [45]),
    (("read_multi_turn_offset", 1), "FF FF 01 04 02 14 02 E2", "FF FF 01 04 00 00 80 7A",
     [-32768]),
    (("read_multi_turn_offset", 1), "FF FF 01 04 02 14 02 E2", "FF FF 01 04 00 34 12 B4", [4660]),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 34 12 B4", [4660]),
    (("read_punch", 1), "FF FF 01 04 02 30 02 C6", "FF FF 01 04 00 FF FF FC", [65535]),
    # the status error byte is never looked at
    (("read_torque_enable", 1), "FF FF 01 04 02 18 01 DF", "FF FF 01 03 24 01 D6", [1]),
    (("write_torque_enable", 1, 1), "FF FF 01 04 03 18 01 DE", "FF FF 01 02 20 DC", None),
    (("write_torque_enable", 1, True), "FF FF 01 04 03 18 01 DE", None, None),
    (("write_moving_speed", 1, 512), "FF FF 01 05 03 20 00 02 D4", None, None),
    (("write_multi_turn_offset", 1, -1), "FF FF 01 05 03 14 FF FF E4", None, None),
    (("write_multi_turn_offset", 1, -32768), "FF FF 01 05 03 14 00 80 62", None, None),
    (("write_punch", 1, 65535), "FF FF 01 05 03 30 FF FF C8", None, None),
    (("write_id", 1, 5), "FF FF 01 04 03 03 05 EF", None, None),
    (("write_goal_acceleration", 2, 10), "FF FF 02 04 03 49 0A A3", None, None),
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", None, []),
    (("read_raw_data", 1, 36, 2), "FF FF 01 04 02 24 02 D2", "FF FF 01 04 00 00 08 F2", [0, 8]),
    (("write_raw_data", 1, 30, [0, 8]), "FF FF 01 05 03 1E 00 08 D0", None, None),
    (("write_raw_data", 1, 25, []), "FF FF 01 03 03 19 DF", None, None),
]


@pytest.mark.parametrize("args, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(mx, bus, args, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(args[1], once=True, replace=H(answer_hex))
    got = call(mx, *args)
    assert_same(got, result) if isinstance(result, list) else assert_same([got], [result])
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_broadcast_id_is_read_like_any_other(mx, bus):
    bus.add_device(254)
    bus.set_memory(254, 3, b"\x07")
    assert mx.read_id(254) == [7]
    assert bus.requests(wait_for=1) == [H("FF FF FE 04 02 03 01 F7")]


def test_write_answered_by_another_id_is_a_parsing_error(mx, bus):
    bus.misbehave(1, once=True, wrong_id=5)
    with pytest.raises(RuntimeError, match="^Parsing error$"):
        mx.write_id(1, 5)
    assert mx.read_id(1) == [5]  # the servo took it; the next call works


def test_silent_servo(simbus):
    bus = simbus("v1", devices=(1,))
    mx = MX(bus.path, 1_000_000, SILENCE_TIMEOUT)
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        mx.read_goal_position(7)
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        mx.factory_reset(7, False, False)
    assert mx.ping(7) is False
    assert mx.read_raw_goal_position(1) == [0]


# --------------------------------------------------------------- worked frames, group

GROUP_READS = [
    # method and args, request, answers by id (None: the simulated ones), result
    (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 28 02 01 02 4C",
     {1: "FF FF 01 04 00 00 04 F6", 2: "FF FF 02 04 00 23 01 D5"}, [1024, 0x0123]),
    (("sync_read_multi_turn_offset", [1, 2]), "FF FF FE 06 82 14 02 01 02 60",
     {1: "FF FF 01 04 00 00 F0 0A", 2: "FF FF 02 04 00 FF FF FB"}, [-4096, -1]),
    (("sync_read_punch", [1, 2]), "FF FF FE 06 82 30 02 01 02 44",
     {1: "FF FF 01 04 00 00 F0 0A", 2: "FF FF 02 04 00 FF FF FB"}, [61440, 65535]),
    (("sync_read_model_number", [1]), "FF FF FE 05 82 00 02 01 77",
     {1: "FF FF 01 04 00 34 12 B4"}, [4660]),
    (("sync_read_torque_enable", [1]), "FF FF FE 05 82 18 01 01 60",
     {1: "FF FF 01 03 00 01 FA"}, [1]),
    (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
     {1: "FF FF 01 04 00 00 08 F2", 2: "FF FF 02 04 00 FF FF FB"}, [0.0, -3.143126634377679]),
    (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
     {1: "FF FF 01 04 00 00 08 F2", 2: "FF FF 02 04 00 FF FF FB"}, [2048, -1]),
    # the answers come in the order of ids, not in numerical order
    (("sync_read_id", [5, 1]), "FF FF FE 06 82 03 01 05 01 6F",
     {5: "FF FF 05 03 00 05 F2", 1: "FF FF 01 03 00 01 FA"}, [5, 1]),
    # no ids: the request still goes out and nothing is awaited
    (("sync_read_id", []), "FF FF FE 04 82 03 01 77", {}, []),
    (("sync_read_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
    (("sync_read_raw_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
    (("sync_read_raw_data", [1, 2], 36, 2), "FF FF FE 06 82 24 02 01 02 50",
     {1: "FF FF 01 04 00 00 08 F2", 2: "FF FF 02 05 00 00 04 09 EB"},
     [H("00 08"), H("00 04 09")]),
    (("sync_read_raw_data", [], 36, 2), "FF FF FE 04 82 24 02 55", {}, []),
]


@pytest.mark.parametrize("args, request_hex, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(mx, bus, args, request_hex, answers, result):
    for dev_id, answer in answers.items():
        bus.misbehave(dev_id, once=True, replace=H(answer))
    assert_same(call(mx, *args), result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_WRITES = [
    (("sync_write_goal_position", [1, 2], [0.0, PI]),
     "FF FF FE 0A 83 1E 02 01 00 08 02 00 10 39"),
    (("sync_write_raw_goal_position", [1, 2], [2048, 4096]),
     "FF FF FE 0A 83 1E 02 01 00 08 02 00 10 39"),
    (("sync_write_ccw_angle_limit", [1], [1.0]), "FF FF FE 07 83 08 02 01 8B 0A D7"),
    (("sync_write_raw_cw_angle_limit", [1], [-32768]), "FF FF FE 07 83 06 02 01 00 80 EE"),
    (("sync_write_moving_speed", [1, 2], [512, 1023]),
     "FF FF FE 0A 83 20 02 01 00 02 02 FF 03 4B"),
    (("sync_write_torque_enable", [1, 2, 3], [1, 1, 0]),
     "FF FF FE 0A 83 18 01 01 01 02 01 03 00 53"),
    (("sync_write_torque_enable", [1], [True]), "FF FF FE 06 83 18 01 01 01 5D"),
    (("sync_write_multi_turn_offset", [1], [-1]), "FF FF FE 07 83 14 02 01 FF FF 62"),
    (("sync_write_multi_turn_offset", [1], [-32768]), "FF FF FE 07 83 14 02 01 00 80 E0"),
    # duplicate ids and the broadcast id are sent as they are
    (("sync_write_led", [3, 3, 254], [1, 0, 1]), "FF FF FE 0A 83 19 01 03 01 03 00 FE 01 54"),
    # fewer values than ids: only the ids with a value, the length byte
    # stays the register width
    (("sync_write_goal_acceleration", [1, 2, 3], [10, 20]),
     "FF FF FE 08 83 49 01 01 0A 02 14 0B"),
    (("sync_write_led", [1, 2], [1]), "FF FF FE 06 83 19 01 01 01 5C"),
    (("sync_write_moving_speed", [1, 2, 3], [512]), "FF FF FE 07 83 20 02 01 00 02 52"),
    (("sync_write_goal_position", [1, 2, 3], [0.0]), "FF FF FE 07 83 1E 02 01 00 08 4E"),
    # more values than ids: the surplus is converted but not sent
    (("sync_write_max_torque", [1], [1023, 65535]), "FF FF FE 07 83 0E 02 01 FF 03 64"),
    (("sync_write_goal_position", [1], [0.0, math.nan, PI]), "FF FF FE 07 83 1E 02 01 00 08 4E"),
    (("sync_write_raw_data", [1, 2], 30, [[0, 8], [0, 4]]),
     "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
    (("sync_write_raw_data", [1, 2], 30, [H("00 08"), [0, 4]]),
     "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
    (("sync_write_raw_data", [1, 2, 3], 30, [(0, 8), bytearray(b"\x00\x04")]),
     "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
]


@pytest.mark.parametrize("args, request_hex", GROUP_WRITES, ids=call_id)
def test_group_write_frames(mx, bus, args, request_hex):
    assert call(mx, *args) is None
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_write_leaves_unpaired_ids_alone(mx, bus):
    bus.set_memory(3, 32, H("63 00"))
    mx.sync_write_moving_speed([1, 2, 3], [512, 1023])
    bus.requests(wait_for=1)
    assert [bus.memory(i, 32, 2) for i in (1, 2, 3)] == [H("00 02"), H("FF 03"), H("63 00")]


@pytest.mark.parametrize("args", [
    ("sync_write_led", [], [1]),
    ("sync_write_led", [1], []),
    ("sync_write_goal_position", [], []),
    ("sync_write_raw_ccw_angle_limit", [1, 2], []),
    ("sync_write_raw_data", [1], 30, []),
    ("sync_write_raw_data", [], 30, [[0, 8]]),
    # entries of unequal length
    ("sync_write_raw_data", [1, 2], 30, [[0, 8], [0]]),
    # beyond 253 parameter bytes
    ("sync_write_led", list(range(126)), [0] * 126),
    ("sync_write_goal_position", list(range(84)), [0.0] * 84),
    ("sync_write_raw_cw_angle_limit", list(range(84)), [0] * 84),
    ("sync_read_present_position", list(range(252))),
    ("sync_read_led", list(range(252))),
    ("write_raw_data", 1, 0, [0] * 253),
], ids=lambda v: f"{v[0]}-{len(v[1:])}-{len(v[-1])}")
def test_unsendable_request_is_an_internal_failure(mx, bus, internal_failure, args):
    with pytest.raises(internal_failure):
        call(mx, *args)
    assert_nothing_sent_and_usable(mx, bus)


@pytest.mark.parametrize("args, params", [
    (("sync_write_led", list(range(125)), [0] * 125), 2 + 2 * 125),
    (("sync_write_goal_position", list(range(83)), [0.0] * 83), 2 + 3 * 83),
    (("sync_write_raw_data", list(range(83)), 30, [b"\0\x08"] * 83), 2 + 3 * 83),
])
def test_largest_group_writes_are_sent(mx, bus, args, params):
    assert call(mx, *args) is None
    frame = bus.requests(wait_for=1)[0]
    assert len(frame) == 6 + params and frame[3] == params + 2


def test_largest_group_read_is_sent(simbus):
    bus = simbus("v1", devices=range(251))
    mx = MX(bus.path, 1_000_000, TIMEOUT)
    bus.set_memory(250, 36, le(4096))
    values = mx.sync_read_present_position(list(range(251)))
    assert values == [-PI] * 250 + [PI]
    frame = bus.requests(wait_for=1)[0]
    assert frame[3] == 0xFF and len(frame) == 259


# --------------------------------------------------------------- radians

# register value -> angle read
TO_RADIANS = [
    (2048, 0.0),
    (0, -3.141592653589793),
    (1, -3.1400586728019073),
    (2, -3.138524692014022),
    (2049, 0.0015339807878858025),  # pi subtracted after the scaling
    (4095, 3.1400586728019073),
    (4096, 3.141592653589793),
    (-1, -3.143126634377679),
    (-32768, -53.40707511102649),
    (32767, 47.12235582305901),
]

# angle (or anything with a float conversion) -> register value written
TO_RAW = [
    (0.0, 2048),
    (-0.0, 2048),
    (PI, 4096),
    (-PI, 0),
    (1.0, 2699),
    (-1.0, 1396),
    (1, 2699),
    (Fraction(1, 2), 2373),
    (PI / 2, 3072),
    (2 * PI, 6144),        # not confined to one turn
    (-2 * PI, -2048),
    (100.0, 32767),
    (-100.0, -32768),
    (math.inf, 32767),
    (-math.inf, -32768),
    (math.nan, 0),
    (-3.142592653589793, 0),   # truncation toward zero: not -1
    (-3.143192653589793, -1),
    (-3.124718864923051, 10),  # a pre-divided factor would give 11
    (-3.138524692014022, 1),   # v * 4096 / 2pi + 2048 would give 2
]


@pytest.mark.parametrize("raw, angle", TO_RADIANS)
def test_converted_reads(mx, bus, raw, angle):
    for name, addr in CONVERTED:
        bus.set_memory(1, addr, le(raw))
        bus.set_memory(2, addr, le(raw))
        assert_same(call(mx, "read_" + name, 1), [angle])
        assert_same(call(mx, "sync_read_" + name, [1, 2]), [angle, angle])
        assert_same(call(mx, "read_raw_" + name, 1), [raw])
        assert_same(call(mx, "sync_read_raw_" + name, [2, 1]), [raw, raw])


@pytest.mark.parametrize("name, addr", WRITABLE_CONVERTED)
def test_converted_writes_single_and_group_agree(mx, bus, name, addr):
    for angle, raw in TO_RAW:
        assert call(mx, "write_" + name, 1, angle) is None
        assert bus.memory(1, addr, 2) == le(raw), angle
    bus.clear()
    ids = list(range(10, 10 + len(TO_RAW)))
    assert call(mx, "sync_write_" + name, ids, [angle for angle, _ in TO_RAW]) is None
    assert sync_write_values(bus.requests(wait_for=1)[0], width=2, signed=True) == [
        (dev_id, raw) for dev_id, (_, raw) in zip(ids, TO_RAW)]


@pytest.mark.parametrize("raw, back", [(2, 1), (11, 10), (2048, 2048), (2049, 2049),
                                       (4095, 4095), (-1, -1)])
def test_read_then_write_back(mx, bus, raw, back):
    bus.set_memory(1, 30, le(raw))
    mx.sync_write_goal_position([2], mx.sync_read_goal_position([1]))
    mx.write_goal_position(1, mx.read_goal_position(1)[0])
    bus.requests(wait_for=4)
    assert bus.memory(1, 30, 2) == le(back)
    assert bus.memory(2, 30, 2) == le(back)


# --------------------------------------------------------------- refused values

ARGUMENT_ERRORS = [
    # raw twins are signed 16-bit, with no unsigned form
    (("write_raw_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_position", 1, -32769), OverflowError, OUT_OF_RANGE),
    (("write_raw_ccw_angle_limit", 1, 65535), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_cw_angle_limit", [1], [0, 40000]), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_position", 1, 1.5), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    (("sync_write_raw_goal_position", [1], [0.0]), TypeError,
     "'float' object cannot be interpreted as an integer"),
    # converted writes take anything with a float conversion, nothing else
    (("write_goal_position", 1, "0.0"), TypeError,
     "argument 'value': must be real number, not str"),
    (("sync_write_cw_angle_limit", [1], [0.0, None]), TypeError,
     "must be real number, not NoneType"),
    (("sync_read_goal_position", (1, 2)), TypeError,
     "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_read_goal_position", [1, 300]), OverflowError, OUT_OF_RANGE),
    (("sync_write_goal_position", [1], (0.0,)), TypeError,
     "argument 'values': 'tuple' object is not an instance of 'list'"),
    # plain registers: the range of the row's type, never truncated
    (("write_multi_turn_offset", 1, 32768), OverflowError, OUT_OF_RANGE),
    (("sync_write_multi_turn_offset", [1], [-32769]), OverflowError, OUT_OF_RANGE),
    (("write_punch", 1, -1), OverflowError, OUT_OF_RANGE),
    (("write_punch", 1, 65536), OverflowError, OUT_OF_RANGE),
    (("write_led", 1, 256), OverflowError, OUT_OF_RANGE),
    (("sync_write_goal_acceleration", [1], [300]), OverflowError, OUT_OF_RANGE),
    (("write_torque_enable", 1, 1.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    # a surplus value is still converted and checked
    (("sync_write_torque_limit", [1], [10, 65536]), OverflowError, OUT_OF_RANGE),
    (("sync_write_goal_position", [1], [0.0, "x"]), TypeError, "must be real number, not str"),
]


@pytest.mark.parametrize("args, kind, text", ARGUMENT_ERRORS,
                         ids=lambda v: v[0] if isinstance(v, tuple) else "")
def test_argument_errors_send_nothing(mx, bus, args, kind, text):
    with pytest.raises(kind) as excinfo:
        call(mx, *args)
    assert type(excinfo.value) is kind
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(mx, bus)


# --------------------------------------------------------------- factory reset

@pytest.mark.parametrize("args, kwargs", [
    ((1,), {}),
    ((1, True, False), {}),
    ((1, False, True), {}),
    ((1,), {"conserve_id_only": False}),
    ((1,), {"conserve_id_and_baudrate": False}),
])
def test_factory_reset_that_keeps_anything_is_refused_unsent(mx, bus, args, kwargs):
    with pytest.raises(RuntimeError) as excinfo:
        mx.factory_reset(*args, **kwargs)
    assert str(excinfo.value) == "Operation not supported"
    assert_nothing_sent_and_usable(mx, bus)


def test_factory_reset_flags_are_booleans(mx, bus):
    with pytest.raises(TypeError) as excinfo:
        mx.factory_reset(1, 0, 0)
    assert str(excinfo.value) == \
        "argument 'conserve_id_only': 'int' object is not an instance of 'bool'"
    assert_nothing_sent_and_usable(mx, bus)
    bus.clear()
    assert mx.factory_reset(id=1, conserve_id_and_baudrate=False, conserve_id_only=False) is None
    assert bus.requests(wait_for=1) == [H("FF FF 01 02 06 F6")]


# --------------------------------------------------------------- wrong-length answers

WRONG_LENGTH = [
    # method and args, {id: parameter bytes of its answer}
    (("read_led", 1), {1: b"\x01\x02"}),
    (("read_realtime_tick", 1), {1: b"\x01"}),
    (("read_multi_turn_offset", 1), {1: b""}),
    (("read_goal_position", 1), {1: b"\x00"}),
    (("read_raw_present_position", 1), {1: b"\x00\x08\x00"}),
    (("sync_read_goal_acceleration", [1, 2]), {2: b"\x01\x02"}),
    (("sync_read_present_position", [1, 2]), {1: b"\x00"}),
    (("sync_read_raw_ccw_angle_limit", [1, 2]), {2: b""}),
]


@pytest.mark.parametrize("args, params", WRONG_LENGTH, ids=call_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(mx, bus, internal_failure,
                                                           args, params):
    for dev_id, p in params.items():
        bus.misbehave(dev_id, once=True, params=p)
    with pytest.raises(internal_failure):
        call(mx, *args)
    assert len(bus.requests(wait_for=1)) == 1
    # nothing is poisoned: the next calls on the same object work
    bus.set_memory(1, 30, le(2048))
    assert mx.read_goal_position(1) == [0.0]
    assert mx.sync_read_raw_goal_position([1, 2]) == [2048, 0]

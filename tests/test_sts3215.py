"""Sts3215PyController on a simulated Feetech bus.

Eleven registers are converted: the goal position in radians (signed 16-bit
steps), the present position as a 12-bit count, the offset and the angle
limits as a sign-at-bit-11 code, the goal speed in rad/s (sign in bit 15),
the present speed and load as sign-and-magnitude, and three one-byte flags.
"""

import math

import numpy
import pytest
import tarvik

from support import (H, OUT_OF_RANGE, assert_nothing_sent_and_usable, assert_same,
                     assert_signatures_and_docs, call, call_id, methods_of, open_controller,
                     public_names, sync_write_values)

STS = tarvik.Sts3215PyController
PI = math.pi

# name, address, raw type, writable, converted
REGISTERS = [
    ("model", 3, "u16", False, False),
    ("id", 5, "u8", True, False),
    ("baudrate", 6, "u8", True, False),
    ("return_delay_time", 7, "u8", True, False),
    ("response_status_level", 8, "u8", True, False),
    ("min_angle_limit", 9, "u16", True, True),
    ("max_angle_limit", 11, "u16", True, True),
    ("max_temperature_limit", 13, "u8", True, False),
    ("max_voltage_limit", 14, "u8", True, False),
    ("min_voltage_limit", 15, "u8", True, False),
    ("max_torque_limit", 16, "u16", True, False),
    ("phase", 18, "u8", True, False),
    ("unloading_condition", 19, "u8", True, False),
    ("led_alarm_condition", 20, "u8", True, False),
    ("p_coefficient", 21, "u8", True, False),
    ("d_coefficient", 22, "u8", True, False),
    ("i_coefficient", 23, "u8", True, False),
    ("minimum_startup_force", 24, "u16", True, False),
    ("cw_dead_zone", 26, "u8", True, False),
    ("ccw_dead_zone", 27, "u8", True, False),
    ("protection_current", 28, "u16", True, False),
    ("angular_resolution", 30, "u8", True, False),
    ("offset", 31, "u16", True, True),
    ("mode", 33, "u8", True, False),
    ("protective_torque", 34, "u8", True, False),
    ("protection_time", 35, "u8", True, False),
    ("overload_torque", 36, "u8", True, False),
    ("speed_closed_loop_p_coefficient", 37, "u8", True, False),
    ("over_current_protection_time", 38, "u8", True, False),
    ("velocity_closed_loop_i_coefficient", 39, "u8", True, False),
    ("torque_enable", 40, "u8", True, True),
    ("acceleration", 41, "u8", True, False),
    ("goal_position", 42, "i16", True, True),
    ("goal_time", 44, "u16", True, False),
    ("goal_speed", 46, "u16", True, True),
    ("torque_limit", 48, "u16", True, False),
    ("lock", 55, "u8", True, True),
    ("present_position", 56, "u16", False, True),
    ("present_speed", 58, "u16", False, True),
    ("present_load", 60, "u16", False, True),
    ("present_voltage", 62, "u8", False, False),
    ("present_temperature", 63, "u8", False, False),
    ("status", 65, "u8", False, False),
    ("moving", 66, "u8", False, True),
    ("present_current", 69, "u16", False, False),
    ("maximum_acceleration", 85, "u16", True, False),
]
ADDR = {name: addr for name, addr, *_ in REGISTERS}
WIDTH = {name: 1 if typ == "u8" else 2 for name, _, typ, *_ in REGISTERS}


@pytest.fixture
def bus(simbus):
    return simbus("feetech", devices=(1, 2, 3, 4, 5, 7))


@pytest.fixture
def sts(bus):
    return open_controller(STS, bus)


# --------------------------------------------------------------- the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, "RW" if writable else "R", converted)
                      for name, _addr, typ, writable, converted in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 209
    assert public_names(STS) == set(methods)
    assert STS.__name__ == "Sts3215PyController"
    assert STS.__text_signature__ == "(serial_port, baudrate, timeout)"


def test_docstrings_name_the_raw_type():
    assert_signatures_and_docs(STS, expected_methods())
    # Radians, booleans and signed counts in Python; the raw type in the docs.
    assert STS.sync_read_goal_position.__doc__ == \
        "Sync read register *$name* (addr: $addr, type: i16)"
    assert STS.write_raw_min_angle_limit.__doc__ == \
        "Write raw register *$name* (addr: $addr, type: u16)"
    assert STS.read_goal_speed.__doc__ == "Read register *$name* (addr: $addr, type: u16)"
    assert STS.write_lock.__doc__ == "Write register *$name* (addr: $addr, type: u8)"
    assert STS.read_moving.__doc__ == "Read register *$name* (addr: $addr, type: u8)"
    assert STS.read_present_load.__doc__ == "Read register *$name* (addr: $addr, type: u16)"


@pytest.mark.parametrize("name", [r[0] for r in REGISTERS])
def test_every_register_is_read_at_its_address(sts, bus, name):
    bus.set_memory(2, ADDR[name], bytes([0, 0]))
    call(sts, "read_" + name, 2)
    assert bus.requests(wait_for=1) == [bus.frame(2, 0x02, bytes([ADDR[name], WIDTH[name]]))]


# --------------------------------------------------------------- worked frames, one device

SINGLE_FRAMES = [
    # method and args, request, answer of the servo (None: the simulated one), result
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", None, [0, 0]),
    (("read_present_position", 1), "FF FF 01 04 02 38 02 BE", None, [0]),
    (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", None, []),
    (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", "FF FF 01 05 00 34 12 07 AC",
     [0x34, 0x12, 7]),
    (("write_raw_data", 1, 42, [0, 8]), "FF FF 01 05 03 2A 00 08 C4", None, None),
    (("write_goal_position", 1, 0.0), "FF FF 01 05 03 2A 00 08 C4", None, None),
    (("write_raw_data", 1, 42, []), "FF FF 01 03 03 2A CE", None, None),
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", "FF FF 01 04 00 09 03 EE", [777]),
    # the status error byte is never looked at
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", "FF FF 01 04 24 09 03 CA", [777]),
    (("read_maximum_acceleration", 7), "FF FF 07 04 02 55 02 9B", None, [0]),
    (("read_status", 7), "FF FF 07 04 02 41 01 B0", None, [0]),
    (("write_id", 1, 7), "FF FF 01 04 03 05 07 EB", None, None),
    (("write_goal_time", 3, 1000), "FF FF 03 05 03 2C E8 03 DD", None, None),
    (("write_angular_resolution", 1, 0), "FF FF 01 04 03 1E 00 D9", None, None),
    (("write_torque_enable", 1, True), "FF FF 01 04 03 28 01 CE", None, None),
    (("write_torque_limit", 1, 65535), "FF FF 01 05 03 30 FF FF C8", None, None),
    (("write_p_coefficient", 1, 255), "FF FF 01 04 03 15 FF E3", None, None),
    (("write_goal_position", 1, -2 * PI), "FF FF 01 05 03 2A 00 F8 D4", None, None),
    (("write_goal_position", 1, -60.0), "FF FF 01 05 03 2A 00 80 4C", None, None),
    (("write_goal_speed", 1, 1.0), "FF FF 01 05 03 2E 8B 02 3B", None, None),
    (("write_goal_speed", 1, -1.0), "FF FF 01 05 03 2E 8B 82 BB", None, None),
    (("write_lock", 1, True), "FF FF 01 04 03 37 01 BF", None, None),
    (("write_raw_goal_speed", 1, 65535), "FF FF 01 05 03 2E FF FF CA", None, None),
]


@pytest.mark.parametrize("args, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(sts, bus, args, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(args[1], once=True, replace=H(answer_hex))
    assert call(sts, *args) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


# --------------------------------------------------------------- worked frames, group

GROUP_READS = [
    # method and args, request, answers by id (None: the simulated ones), result
    (("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C", {},
     [b"\0\0", b"\0\0"]),
    (("sync_read_present_voltage", [1, 2]), "FF FF FE 06 82 3E 01 01 02 37",
     {1: "FF FF 01 03 00 7B 80", 2: "FF FF 02 03 00 7C 7E"}, [123, 124]),
    (("sync_read_present_current", [3]), "FF FF FE 05 82 45 02 03 30",
     {3: "FF FF 03 04 00 12 01 E5"}, [274]),
    (("sync_read_raw_max_angle_limit", [1, 2]), "FF FF FE 06 82 0B 02 01 02 69",
     {1: "FF FF 01 04 00 FF 17 E4", 2: "FF FF 02 04 00 64 08 8D"}, [6143, 2148]),
    (("sync_read_max_angle_limit", [1, 2]), "FF FF FE 06 82 0B 02 01 02 69",
     {1: "FF FF 01 04 00 FF 17 E4", 2: "FF FF 02 04 00 64 08 8D"}, [4095, -100]),
    (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A", {},
     [-PI, -PI]),
    # empty ids: the request still goes out, nothing is awaited
    (("sync_read_id", []), "FF FF FE 04 82 05 01 75", {}, []),
    (("sync_read_goal_speed", []), "FF FF FE 04 82 2E 02 4B", {}, []),
    # the order of ids is the order of the answers; an id named twice answers twice
    (("sync_read_present_load", [3, 1, 3]), "FF FF FE 07 82 3C 02 03 01 03 33",
     {3: "FF FF 03 04 00 05 04 EF", 1: "FF FF 01 04 00 05 08 ED"}, [-5, 5, 0]),
]


@pytest.mark.parametrize("args, request_hex, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(sts, bus, args, request_hex, answers, result):
    for dev_id, answer in answers.items():
        bus.misbehave(dev_id, once=True, replace=H(answer))
    assert call(sts, *args) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_WRITES = [
    (("sync_write_raw_data", [1, 2], 42, [[0, 8], [0, 8]]),
     "FF FF FE 0A 83 2A 02 01 00 08 02 00 08 35"),
    (("sync_write_return_delay_time", [1, 2], [0, 250]), "FF FF FE 08 83 07 01 01 00 02 FA 71"),
    (("sync_write_max_torque_limit", [1, 2], [1000, 500]),
     "FF FF FE 0A 83 10 02 01 E8 03 02 F4 01 7F"),
    (("sync_write_max_angle_limit", [1, 2], [100, -100]),
     "FF FF FE 0A 83 0B 02 01 64 00 02 64 08 94"),
    (("sync_write_raw_max_angle_limit", [1, 2], [100, 2148]),
     "FF FF FE 0A 83 0B 02 01 64 00 02 64 08 94"),
    (("sync_write_goal_time", [1, 2], [500, 1000]), "FF FF FE 0A 83 2C 02 01 F4 01 02 E8 03 63"),
    (("sync_write_id", [1], [2]), "FF FF FE 06 83 05 01 01 02 6F"),
    (("sync_write_id", [1], [True]), "FF FF FE 06 83 05 01 01 01 70"),
    (("sync_write_goal_position", [3, 4], [0.0, -3.2]),
     "FF FF FE 0A 83 2A 02 03 00 08 04 DA FF 60"),
    (("sync_write_goal_speed", [1, 2], [1.0, -1.0]), "FF FF FE 0A 83 2E 02 01 8B 02 02 8B 82 A7"),
    (("sync_write_offset", [1, 2], [-2048, 4095]), "FF FF FE 0A 83 1F 02 01 00 18 02 FF 17 22"),
    (("sync_write_torque_enable", [1, 2], [True, False]), "FF FF FE 08 83 28 01 01 01 02 00 49"),
    (("sync_write_raw_lock", [1], [1]), "FF FF FE 06 83 37 01 01 01 3E"),
    (("sync_write_raw_torque_enable", [1], [2]), "FF FF FE 06 83 28 01 01 02 4C"),
    (("sync_write_raw_offset", [1], [0x2800]), "FF FF FE 07 83 1F 02 01 00 28 2D"),
    (("sync_write_raw_max_angle_limit", [1], [4095]), "FF FF FE 07 83 0B 02 01 FF 0F 5B"),
    (("sync_write_raw_goal_position", [1, 2], [-32768, 32767]),
     "FF FF FE 0A 83 2A 02 01 00 80 02 FF 7F 47"),
    (("sync_write_raw_data", [1, 2], 44, [bytes([0xF4, 1]), [0xE8, 3]]),
     "FF FF FE 0A 83 2C 02 01 F4 01 02 E8 03 63"),
    (("sync_write_raw_data", [1, 2], 10, [[], []]), "FF FF FE 06 83 0A 00 01 02 6B"),
    # duplicate ids are sent as they are
    (("sync_write_id", [3, 3], [1, 2]), "FF FF FE 08 83 05 01 03 01 03 02 67"),
    # values shorter than ids: pairs up to the shorter list, the length byte
    # stays the register width
    (("sync_write_acceleration", [1, 2, 3], [10, 20]), "FF FF FE 08 83 29 01 01 0A 02 14 2B"),
    (("sync_write_goal_speed", [1, 2, 3], [1.0, -1.0]),
     "FF FF FE 0A 83 2E 02 01 8B 02 02 8B 82 A7"),
    # values longer than ids: the surplus is converted and packed, not sent
    (("sync_write_acceleration", [1], [10, 20]), "FF FF FE 06 83 29 01 01 0A 43"),
    (("sync_write_maximum_acceleration", [5], [16, 99]), "FF FF FE 07 83 55 02 05 10 00 0B"),
    (("sync_write_goal_position", [3, 4], [0.0, -3.2, math.nan]),
     "FF FF FE 0A 83 2A 02 03 00 08 04 DA FF 60"),
]


@pytest.mark.parametrize("args, request_hex", GROUP_WRITES, ids=call_id)
def test_group_write_frames(sts, bus, args, request_hex):
    assert call(sts, *args) is None
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_write_leaves_unpaired_ids_alone(sts, bus):
    bus.set_memory(3, 41, b"\x63")
    sts.sync_write_acceleration([1, 2, 3], [10, 20])
    bus.requests(wait_for=1)
    assert [bus.memory(i, 41, 1) for i in (1, 2, 3)] == [b"\x0a", b"\x14", b"\x63"]


@pytest.mark.parametrize("args", [
    ("sync_write_acceleration", [], [10]),
    ("sync_write_acceleration", [1], []),
    ("sync_write_goal_speed", [], []),
    ("sync_write_raw_data", [1], 10, []),
], ids=lambda v: v[0] + repr(v[1:]))
def test_group_write_refused_before_anything_is_sent(sts, bus, internal_failure, args):
    with pytest.raises(internal_failure):
        call(sts, *args)
    assert_nothing_sent_and_usable(sts, bus)


# --------------------------------------------------------------- conversions, reading

READS = [
    # register, raw values, converted values
    ("goal_position", [0x0800, 0x0000, 0x0C00, 0xFFFF, 0x1000, 0x0FFF, 0x8000, 0x7FFF, 84],
     [0.0, -PI, PI / 2, -3.143126634377679, PI, 3.1400586728019073, -53.40707511102649,
      47.12235582305901, -3.012738267407399]),
    ("goal_speed", [0x8000, 0x0000, 0x0FFF, 0xFFFF, 0x7FFF, 0x028B, 0x0001, 0x8001],
     [-0.0, 0.0, 6.283185307179586, -50.27622294514127, 50.27622294514127, 0.9988653565259855,
      0.0015343553863686413, -0.0015343553863686413]),
    ("offset", [0x0864, 0x13B8, 0x1BB8, 0x0800, 0x2000, 0x2800, 0xFFFF],
     [-100, 3000, -3000, 0, 0, 2048, 4095]),
    ("max_angle_limit",
     [0x0000, 0x07FF, 0x0800, 0x0801, 0x0FFF, 0x1000, 0x17FF, 0x1800, 0x1FFF, 0x2000, 0xFFFF],
     [0, 2047, 0, -1, -2047, 2048, 4095, -2048, -4095, 0, 4095]),
    ("min_angle_limit", [0x0801, 0x17FF, 0x1FFF], [-1, 4095, -4095]),
    ("present_position", [0x1234, 0xFFFF, 0x8000, 0x0800], [564, 4095, 0, 2048]),
    ("present_speed", [0x0005, 0x8005, 0x8000, 0x7FFF, 0xFFFF], [5, -5, 0, 32767, -32767]),
    ("present_load", [0x0405, 0x0805, 0x0400, 0x03FF, 0xFC05, 0xF805, 0x0800],
     [-5, 5, 0, 1023, -5, 5, 0]),
    ("torque_enable", [1, 0, 2, 0xFF], [True, False, True, True]),
    ("lock", [1, 0, 2, 0xFF], [True, False, True, True]),
    ("moving", [1, 0, 2, 0xFF], [True, False, True, True]),
]


@pytest.mark.parametrize("name, raws, values", READS, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_reads(sts, bus, name, raws, values):
    ids = list(range(10, 10 + len(raws)))
    signed = name == "goal_position"
    for dev_id, raw in zip(ids, raws):
        bus.add_device(dev_id)
        bus.set_memory(dev_id, ADDR[name], raw.to_bytes(WIDTH[name], "little"))
    # the raw twins: the register's own type (only goal_position is signed)
    as_raw = [raw - 0x10000 if signed and raw >= 0x8000 else raw for raw in raws]
    assert_same(call(sts, "sync_read_" + name, ids), values)
    assert_same(call(sts, "sync_read_raw_" + name, ids), as_raw)
    for dev_id, value, raw in zip(ids, values, as_raw):
        assert_same(call(sts, "read_" + name, dev_id), [value])
        assert_same(call(sts, "read_raw_" + name, dev_id), [raw])


def test_plain_registers_are_unsigned(sts, bus):
    bus.set_memory(1, 44, H("00 80"))
    bus.set_memory(1, 69, H("FF FF"))
    bus.set_memory(1, 62, H("FF"))
    assert sts.read_goal_time(1) == [32768]
    assert sts.read_present_current(1) == [65535]
    assert sts.sync_read_present_voltage([1]) == [255]


# --------------------------------------------------------------- conversions, writing

WRITES = [
    # register, (value, raw stored)
    ("goal_position", [
        (0.0, 2048), (-0.0, 2048), (PI, 4096), (-PI, 0), (1.0, 2699), (-1.0, 1396), (1, 2699),
        (PI / 2, 3072), (-PI / 2, 1024), (2 * PI, 6144), (-2 * PI, -2048), (-3.2, -38),
        (-1e-9, 2047), (50.0, 32767), (100.0, 32767), (-60.0, -32768), (-100.0, -32768),
        (math.inf, 32767), (-math.inf, -32768), (math.nan, 0),
        # what raw 11 and raw 2 read as: written back one step lower
        (-3.124718864923051, 10), (-3.138524692014022, 1)]),
    ("goal_speed", [
        (0.0, 0x0000), (-0.0, 0x0000), (1.0, 0x028B), (1, 0x028B), (-1.0, 0x828B),
        (50.0, 0x7F4A), (-1e-10, 0x8000), (50.27622294514127, 0x7FFF),
        (-50.27622294514127, 0xFFFF), (0.9988653565259855, 0x028B)]),
    ("offset", [
        (0, 0x0000), (1, 0x0001), (-1, 0x0801), (2047, 0x07FF), (-2047, 0x0FFF), (2048, 0x1000),
        (-2048, 0x1800), (4095, 0x17FF), (-4095, 0x1FFF), (-100, 0x0864), (True, 0x0001)]),
    ("min_angle_limit", [(0, 0), (-1, 0x0801), (2047, 0x07FF), (2048, 0x1000), (-2048, 0x1800),
                         (4095, 0x17FF), (-4095, 0x1FFF)]),
    ("max_angle_limit", [(4095, 0x17FF), (-3000, 0x1BB8)]),
    ("torque_enable", [(True, 1), (False, 0), (numpy.bool_(True), 1), (numpy.bool_(False), 0)]),
    ("lock", [(True, 1), (False, 0)]),
]


@pytest.mark.parametrize("name, cases", WRITES, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_writes(sts, bus, name, cases):
    width = WIDTH[name]
    for value, raw in cases:
        assert call(sts, "write_" + name, 1, value) is None
        assert bus.memory(1, ADDR[name], width) == (raw & 0xFFFF).to_bytes(width, "little"), value
    bus.clear()
    ids = list(range(10, 10 + len(cases)))
    assert call(sts, "sync_write_" + name, ids, [value for value, _ in cases]) is None
    assert sync_write_values(bus.requests(wait_for=1)[0]) == [
        (dev_id, raw & 0xFFFF) for dev_id, (_, raw) in zip(ids, cases)]


def test_raw_twins_store_the_value_unchanged(sts, bus):
    sts.write_raw_offset(1, 0x2800)
    assert sts.read_offset(1) == [2048]
    sts.write_raw_max_angle_limit(1, 4095)
    assert sts.read_max_angle_limit(1) == [-2047]
    sts.write_raw_torque_enable(1, 2)
    assert bus.memory(1, 40, 1) == b"\x02"
    assert sts.read_torque_enable(1) == [True]
    sts.write_raw_goal_position(1, -32768)
    assert bus.memory(1, 42, 2) == H("00 80")
    sts.write_raw_goal_speed(1, 65535)
    assert sts.read_goal_speed(1) == [-50.27622294514127]


def test_read_then_write_back_loses_a_step_on_truncation(sts, bus):
    for raw, back in [(11, 10), (2, 1), (2048, 2048)]:
        bus.set_memory(1, 42, raw.to_bytes(2, "little"))
        sts.write_goal_position(1, sts.read_goal_position(1)[0])
        assert bus.memory(1, 42, 2) == back.to_bytes(2, "little")
    bus.set_memory(1, 46, H("8B 02"))
    sts.write_goal_speed(1, sts.read_goal_speed(1)[0])
    assert bus.memory(1, 46, 2) == H("8B 02")


# --------------------------------------------------------------- refused values

RANGE_ERRORS = [
    (("write_offset", 1, 5000), "offset value 5000 out of range [-4095, 4095]"),
    (("write_offset", 1, 4096), "offset value 4096 out of range [-4095, 4095]"),
    (("write_offset", 1, -4096), "offset value -4096 out of range [-4095, 4095]"),
    # the angle limits report themselves as "offset"
    (("write_min_angle_limit", 1, 5000), "offset value 5000 out of range [-4095, 4095]"),
    (("write_max_angle_limit", 1, -5000), "offset value -5000 out of range [-4095, 4095]"),
    (("write_offset", 1, 2**31 - 1), "offset value 2147483647 out of range [-4095, 4095]"),
    # goal speed: the scaled magnitude is reported, never the rad/s given
    (("write_goal_speed", 1, 50.2763), "goal_speed value 32767 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, 50.28), "goal_speed value 32769 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, 60.0), "goal_speed value 39104 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, -100.0), "goal_speed value 65173 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, math.nan), "goal_speed value 0 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, math.inf),
     "goal_speed value 9223372036854775807 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, -math.inf),
     "goal_speed value 9223372036854775807 out of range [-32767, 32767]"),
    # group writes: one bad value and no servo is written, not even the good ones
    (("sync_write_offset", [1, 2], [0, 5000]), "offset value 5000 out of range [-4095, 4095]"),
    (("sync_write_min_angle_limit", [1, 2], [4096, -4096]),
     "offset value 4096 out of range [-4095, 4095]"),
    (("sync_write_goal_speed", [1, 2], [1.0, 60.0]),
     "goal_speed value 39104 out of range [-32767, 32767]"),
    # a surplus value that fails conversion fails the call
    (("sync_write_goal_speed", [1], [1.0, 100.0]),
     "goal_speed value 65173 out of range [-32767, 32767]"),
    (("sync_write_max_angle_limit", [1], [100, 5000]),
     "offset value 5000 out of range [-4095, 4095]"),
]


@pytest.mark.parametrize("args, text", RANGE_ERRORS, ids=lambda v: v[0] if isinstance(v, tuple) else "")
def test_range_errors_send_nothing(sts, bus, args, text):
    with pytest.raises(RuntimeError) as excinfo:
        call(sts, *args)
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(sts, bus)


ARGUMENT_ERRORS = [
    # i32 user values: the i32 range is checked first
    (("write_offset", 1, 2**31), OverflowError, OUT_OF_RANGE),
    (("write_max_angle_limit", 1, -2**31 - 1), OverflowError, OUT_OF_RANGE),
    (("sync_write_min_angle_limit", [1], [2**31]), OverflowError, OUT_OF_RANGE),
    (("write_offset", 1, 1.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    # raw twins take the register's own range
    (("write_raw_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_position", 1, -32769), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_goal_position", [1], [32768]), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_speed", 1, 65536), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_speed", 1, -1), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_min_angle_limit", [1], [-1]), OverflowError, OUT_OF_RANGE),
    (("write_raw_offset", 1, 65536), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_torque_enable", [1], [256]), OverflowError, OUT_OF_RANGE),
    # flags take a bool (or a NumPy bool) only
    (("write_lock", 1, 1), TypeError, "argument 'value': 'int' object is not an instance of 'bool'"),
    (("write_torque_enable", 1, None), TypeError, "argument 'value': 'None' is not an instance of 'bool'"),
    (("sync_write_lock", [1], [1]), TypeError, "'int' object is not an instance of 'bool'"),
    (("sync_write_torque_enable", [1, 2], [True, 0]), TypeError,
     "'int' object is not an instance of 'bool'"),
    (("write_goal_position", 1, "x"), TypeError, "argument 'value': must be real number, not str"),
    (("sync_write_goal_speed", [1], ["x"]), TypeError, "must be real number, not str"),
    # a surplus value out of type fails before anything else
    (("sync_write_acceleration", [1], [10, 300]), OverflowError, OUT_OF_RANGE),
    (("factory_reset", 1, 0, 0), TypeError,
     "argument 'conserve_id_only': 'int' object is not an instance of 'bool'"),
]


@pytest.mark.parametrize("args, kind, text", ARGUMENT_ERRORS,
                         ids=lambda v: v[0] if isinstance(v, tuple) else "")
def test_argument_errors_send_nothing(sts, bus, args, kind, text):
    with pytest.raises(kind) as excinfo:
        call(sts, *args)
    assert type(excinfo.value) is kind
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(sts, bus)


@pytest.mark.parametrize("kwargs", [{}, {"conserve_id_and_baudrate": False},
                                    {"conserve_id_only": False}])
def test_factory_reset_keeping_anything_is_not_supported(sts, bus, kwargs):
    with pytest.raises(RuntimeError) as excinfo:
        sts.factory_reset(1, **kwargs)
    assert str(excinfo.value) == "Operation not supported"
    assert_nothing_sent_and_usable(sts, bus)


def test_wrong_width_answer_is_an_internal_failure(sts, bus, internal_failure):
    bus.misbehave(1, once=True, params=b"\x00")
    with pytest.raises(internal_failure):
        sts.read_goal_speed(1)
    bus.misbehave(2, once=True, params=b"\x00\x00")
    with pytest.raises(internal_failure):
        sts.sync_read_lock([1, 2])
    assert sts.read_goal_speed(1) == [0.0]

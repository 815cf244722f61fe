"""Xl320PyController: the XL-320 register table on a simulated Dynamixel 2.0
bus, from the Python call to the frames on the wire and back."""

import inspect
import time

import pytest
import tarvik

from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v2_frame
from support import (FIXED, H, OUT_OF_RANGE, RANGE, WIDTH, addr_len, boundary_values, encoded,
                     methods_of, public_names, reg_id)

XL = tarvik.Xl320PyController

# name, address, type, writable
REGISTERS = [
    ("model_number", 0, "u16", False),
    ("firmware_version", 2, "u8", False),
    ("id", 3, "u8", True),
    ("baudrate", 4, "u8", True),
    ("return_delay_time", 5, "u8", True),
    ("cw_angle_limit", 6, "u16", True),
    ("ccw_angle_limit", 8, "u16", True),
    ("control_mode", 11, "u8", True),
    ("temperature_limit", 12, "u8", True),
    ("min_voltage_limit", 13, "u8", True),
    ("max_voltage_limit", 14, "u8", True),
    ("max_torque", 15, "u16", True),
    ("status_return_level", 17, "u8", True),
    ("shutdown", 18, "u8", True),
    ("torque_enable", 24, "u8", True),
    ("led", 25, "u8", True),
    ("d_gain", 27, "u8", True),
    ("i_gain", 28, "u8", True),
    ("p_gain", 29, "u8", True),
    ("goal_position", 30, "i16", True),
    ("moving_speed", 32, "u16", True),
    ("torque_limit", 35, "u16", True),
    ("present_position", 37, "i16", False),
    ("present_speed", 39, "u16", False),
    ("present_load", 41, "u16", False),
    ("present_voltage", 45, "u8", False),
    ("present_temperature", 46, "u8", False),
    ("registered", 47, "u8", False),
    ("moving", 49, "u8", False),
    ("hardware_error_status", 50, "u8", False),
    ("punch", 51, "u16", True),
]
WRITABLE = [r for r in REGISTERS if r[3]]


# ================================================================ the class

def expected_methods():
    """Every method name -> (text signature, description or None)."""
    return methods_of((name, typ, "RW" if writable else "R", False)
                      for name, _addr, typ, writable in REGISTERS)


def test_method_set_is_generated_from_the_register_table():
    public = public_names(XL)
    assert len(public) == 111
    assert public == set(expected_methods())
    assert not [n for n in public if "_raw_" in n and not n.endswith("_raw_data")]
    for name, *_ in REGISTERS:
        if not any(r[0] == name and r[3] for r in REGISTERS):
            assert not hasattr(XL, "write_" + name)
            assert not hasattr(XL, "sync_write_" + name)


@pytest.mark.parametrize("name", sorted(set(expected_methods()) - set(FIXED)))
def test_register_method_docstring(name):
    signature, description = expected_methods()[name]
    method = getattr(XL, name)
    assert method.__name__ == name
    assert method.__text_signature__ == signature
    assert method.__doc__ == description
    params = list(inspect.signature(method).parameters)
    assert params == ["self"] + signature[len("($self, "):-1].split(", ")


def test_class_docstring_and_signature():
    assert XL.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert not XL.__doc__
    assert XL.write_goal_position.__doc__ == "Write register *$name* (addr: $addr, type: i16)"
    assert XL.sync_write_goal_position.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: i16)"
    assert XL.read_present_position.__doc__ is None
    assert XL.sync_read_present_position.__doc__ is None


# ================================================================ worked frames

def test_read_present_position_end_to_end(xl320, v2bus):
    v2bus.misbehave(1, once=True, replace=H("FF FF FD 00 01 06 00 55 00 00 80 C5 58"))
    assert xl320.read_present_position(1) == [-32768]
    assert v2bus.requests(wait_for=1) == [H("FF FF FD 00 01 07 00 02 25 00 02 00 2D 95")]
    v2bus.misbehave(1, once=True, params=H("00 80"))
    assert xl320.read_present_speed(1) == [32768]


def test_write_goal_position_end_to_end(xl320, v2bus):
    v2bus.misbehave(1, once=True, replace=H("FF FF FD 00 01 04 00 55 00 A1 0C"))
    assert xl320.write_goal_position(1, -1) is None
    assert v2bus.requests(wait_for=1) == [H("FF FF FD 00 01 07 00 03 1E 00 FF FF 51 C5")]
    assert v2bus.memory(1, 30, 2) == H("FF FF")
    assert xl320.read_goal_position(1) == [-1]


def test_sync_read_present_position_end_to_end(xl320, v2bus):
    v2bus.misbehave(1, once=True, replace=H("FF FF FD 00 01 06 00 55 00 00 02 C9 5B"))
    v2bus.misbehave(2, once=True, replace=H("FF FF FD 00 02 06 00 55 00 FE FF F8 DE"))
    assert xl320.sync_read_present_position([1, 2]) == [512, -2]
    assert v2bus.requests(wait_for=1) == [H("FF FF FD 00 FE 09 00 82 25 00 02 00 01 02 67 7A")]
    v2bus.misbehave(1, once=True, params=H("00 02"))
    v2bus.misbehave(2, once=True, params=H("FE FF"))
    assert xl320.sync_read_present_speed([1, 2]) == [512, 65534]


@pytest.mark.parametrize("method, ids, values, frame", [
    ("goal_position", [1, 2], [512, -1],
     "FF FF FD 00 FE 0D 00 83 1E 00 02 00 01 00 02 02 FF FF 02 2F"),
    ("led", [1, 2, 3], [1, 0, 1], "FF FF FD 00 FE 0D 00 83 19 00 01 00 01 01 02 00 03 01 3A 35"),
    # more ids than values: only the pairs
    ("moving_speed", [7, 8, 9], [100], "FF FF FD 00 FE 0A 00 83 20 00 02 00 07 64 00 08 87"),
    # no ids: a request naming no servo
    ("torque_enable", [], [1], "FF FF FD 00 FE 07 00 83 18 00 01 00 7C F5"),
])
def test_sync_write_worked_frames(xl320, v2bus, method, ids, values, frame):
    assert getattr(xl320, "sync_write_" + method)(ids, values) is None
    assert v2bus.requests(wait_for=1) == [H(frame)]


def test_sync_read_with_no_ids_sends_the_request(xl320, v2bus):
    assert xl320.sync_read_present_position([]) == []
    assert v2bus.requests(wait_for=1) == [H("FF FF FD 00 FE 07 00 82 25 00 02 00 0E DB")]


# ================================================================ every register, every family

@pytest.mark.parametrize("row", REGISTERS, ids=reg_id)
def test_read_decodes_the_register(xl320, v2bus, row):
    name, addr, typ, _ = row
    read = getattr(xl320, "read_" + name)
    for value in boundary_values(typ):
        v2bus.set_memory(2, addr, encoded(typ, value))
        result = read(2)
        assert result == [value] and type(result[0]) is int
    assert v2bus.requests(wait_for=4) == [v2_frame(2, READ, addr_len(addr, WIDTH[typ]))] * 4


@pytest.mark.parametrize("row", WRITABLE, ids=reg_id)
def test_write_encodes_the_register(xl320, v2bus, untouched, row):
    name, addr, typ, _ = row
    write = getattr(xl320, "write_" + name)
    lo, hi = RANGE[typ]
    for value in (lo - 1, hi + 1):
        with pytest.raises(OverflowError) as excinfo:
            write(1, value)
        assert str(excinfo.value) == OUT_OF_RANGE
    untouched(xl320)
    v2bus.clear()
    values = boundary_values(typ)
    for value in values:
        assert write(3, value) is None
        assert v2bus.memory(3, addr, WIDTH[typ]) == encoded(typ, value)
    assert v2bus.requests(wait_for=4) == [
        v2_frame(3, WRITE, bytes([addr, 0]) + encoded(typ, v)) for v in values]
    assert getattr(xl320, "read_" + name)(3) == [values[-1]]


@pytest.mark.parametrize("row", REGISTERS, ids=reg_id)
def test_sync_read_decodes_every_answer(xl320, v2bus, row):
    name, addr, typ, _ = row
    lo, hi = RANGE[typ]
    for dev, value in ((1, hi), (2, lo), (3, 1)):
        v2bus.set_memory(dev, addr, encoded(typ, value))
    result = getattr(xl320, "sync_read_" + name)([3, 1, 2, 1])
    assert result == [1, hi, lo, hi]
    assert all(type(v) is int for v in result)
    assert v2bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_READ, addr_len(addr, WIDTH[typ]) + bytes([3, 1, 2, 1]))]


@pytest.mark.parametrize("row", WRITABLE, ids=reg_id)
def test_sync_write_packs_every_value(xl320, v2bus, untouched, row):
    name, addr, typ, _ = row
    sync_write = getattr(xl320, "sync_write_" + name)
    lo, hi = RANGE[typ]
    for values in ([lo - 1], [lo, hi + 1]):
        with pytest.raises(OverflowError) as excinfo:
            sync_write([1, 2], values)
        assert str(excinfo.value) == OUT_OF_RANGE
    untouched(xl320)
    v2bus.clear()
    assert sync_write([1, 2, 3], [hi, lo, 1]) is None
    width = WIDTH[typ]
    entries = b"".join(bytes([d]) + encoded(typ, v) for d, v in ((1, hi), (2, lo), (3, 1)))
    assert v2bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_WRITE, bytes([addr, 0, width, 0]) + entries)]
    assert getattr(xl320, "sync_read_" + name)([1, 2, 3]) == [hi, lo, 1]


# ================================================================ group access, edges

@pytest.mark.parametrize("ids, values, entries", [
    ([4], [1, 0, 1], [(4, 1)]),                  # more values than ids
    ([1, 2, 3], [9], [(1, 9)]),                  # more ids than values
    ([1, 1], [0, 1], [(1, 0), (1, 1)]),          # repeated id, in list order
    ([0xFE, 0xFF, 0], [1, 2, 3], [(0xFE, 1), (0xFF, 2), (0, 3)]),  # passed on unchanged
    ([True, 2], [True, False], [(1, 1), (2, 0)]),  # booleans are the integers 1 and 0
])
def test_sync_write_pairs_the_lists(xl320, v2bus, ids, values, entries):
    xl320.sync_write_led(ids, values)
    params = H("19 00 01 00") + b"".join(bytes(e) for e in entries)
    assert v2bus.requests(wait_for=1) == [v2_frame(0xFE, SYNC_WRITE, params)]


def test_sync_write_by_keyword(xl320, v2bus):
    xl320.sync_write_punch(values=[10], ids=[5])
    assert v2bus.requests(wait_for=1) == [v2_frame(0xFE, SYNC_WRITE, H("33 00 02 00 05 0A 00"))]


def test_sync_write_reaches_the_servos_it_names(xl320, v2bus):
    xl320.sync_write_goal_position([3, 1], [-2, 300])
    xl320.ping(1)  # the group write has no answer: wait for the line
    assert v2bus.memory(1, 30, 2) == encoded("i16", 300)
    assert v2bus.memory(2, 30, 2) == H("00 00")
    assert v2bus.memory(3, 30, 2) == encoded("i16", -2)


def test_sync_read_repeats_and_keyword(xl320, v2bus):
    v2bus.set_memory(1, 25, b"\x01")
    v2bus.set_memory(3, 25, b"\x03")
    assert xl320.sync_read_led([1, 1]) == [1, 1]
    assert xl320.sync_read_led(ids=[3]) == [3]
    frames = v2bus.requests(wait_for=2)
    assert frames == [v2_frame(0xFE, SYNC_READ, H("19 00 01 00 01 01")),
                      v2_frame(0xFE, SYNC_READ, H("19 00 01 00 03"))]


@pytest.mark.parametrize("ids", [(1, 2), b"\x01", range(2), {1}, 1])
def test_sync_read_ids_must_be_a_list(xl320, untouched, ids):
    with pytest.raises(TypeError) as excinfo:
        xl320.sync_read_led(ids)
    assert str(excinfo.value).startswith("argument 'ids': '")
    assert str(excinfo.value).endswith("' object is not an instance of 'list'")
    untouched(xl320)


def test_sync_read_bad_id_does_not_name_the_list(xl320, untouched):
    with pytest.raises(OverflowError) as excinfo:
        xl320.sync_read_led([1, 256])
    assert str(excinfo.value) == OUT_OF_RANGE
    untouched(xl320)


@pytest.mark.parametrize("method, answer", [
    ("sync_read_led", b""),
    ("sync_read_punch", H("01")),
    ("sync_read_present_position", H("01 02 03")),
])
def test_sync_read_answer_of_the_wrong_length(xl320, v2bus, internal_failure, method, answer):
    v2bus.misbehave(2, once=True, params=answer)
    with pytest.raises(internal_failure):
        getattr(xl320, method)([1, 2, 3])
    assert getattr(xl320, method)([1, 2, 3]) == [0, 0, 0]


def test_sync_read_fails_when_a_servo_is_silent(xl320, v2bus):
    v2bus.set_memory(1, 37, H("00 02"))
    v2bus.misbehave(2, silent=True)
    v2bus.misbehave(3, silent=True)
    with pytest.raises(RuntimeError) as excinfo:
        xl320.sync_read_present_position([1, 2, 3])
    assert excinfo.value.args == ("Operation timed out",)


def test_sync_write_to_absent_servos_returns_at_once(xl320, v2bus):
    start = time.monotonic()
    for _ in range(5):
        xl320.sync_write_led([10, 11], [1, 1])
    assert len(v2bus.requests(wait_for=5)) == 5
    assert time.monotonic() - start < 0.5


# ================================================================ single access, edges

@pytest.mark.parametrize("call, sent", [
    (("write_goal_position", 1, -32768), "00 80"),
    (("write_goal_position", 1, 32767), "FF 7F"),
    (("write_punch", 1, 65535), "FF FF"),
    (("write_led", 1, 255), "FF"),
    (("write_torque_enable", 1, 2), "02"),     # a plain u8, no boolean check
    (("write_torque_enable", 1, True), "01"),
])
def test_single_writes_send_the_value(xl320, v2bus, call, sent):
    name = call[0][len("write_"):]
    addr = next(r[1] for r in REGISTERS if r[0] == name)
    getattr(xl320, call[0])(*call[1:])
    assert v2bus.requests(wait_for=1) == [v2_frame(1, WRITE, bytes([addr, 0]) + H(sent))]


@pytest.mark.parametrize("call, error, start", [
    (("write_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
    (("write_punch", 1, -1), OverflowError, OUT_OF_RANGE),
    (("write_led", 1, 256), OverflowError, OUT_OF_RANGE),
    (("read_id", 256), OverflowError, OUT_OF_RANGE),
    (("write_id", 300, "x"), OverflowError, OUT_OF_RANGE),
    (("read_id", "1"), TypeError, "argument 'id': "),
    (("write_led", 1, 1.0), TypeError, "argument 'value': "),
    (("write_led", 1, None), TypeError, "argument 'value': "),
])
def test_single_access_refused_before_the_bus(xl320, untouched, call, error, start):
    with pytest.raises(error) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert str(excinfo.value).startswith(start)
    untouched(xl320)


def test_flag_registers_are_integers(xl320, v2bus):
    v2bus.set_memory(1, 24, b"\x02\x01")
    v2bus.set_memory(1, 47, b"\x05\x00\x07")
    for method, value in (("torque_enable", 2), ("led", 1), ("registered", 5), ("moving", 7)):
        result = getattr(xl320, "read_" + method)(1)
        assert result == [value] and type(result[0]) is int
        assert getattr(xl320, "sync_read_" + method)([1]) == [value]


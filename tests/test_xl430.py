"""Xl430PyController: the XL-430 register table on a simulated Dynamixel 2.0
bus. Every register is a plain integer; only the homing offset is signed, the
positions, velocities and currents are unsigned (u16/u32)."""

import inspect

import pytest
import tarvik

from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v2_frame, v2_status
from support import (FIXED, H, OUT_OF_RANGE, RANGE, WIDTH, addr_len, assert_nothing_sent_and_usable,
                     call_id, encoded, methods_of, open_controller, public_names, reg_id)

XL = tarvik.Xl430PyController

# name, address, type, writable
REGISTERS = [
    ("model_number", 0, "u16", False),
    ("model_information", 2, "u32", False),
    ("firmware_version", 6, "u8", False),
    ("id", 7, "u8", True),
    ("buad_rate", 8, "u8", True),
    ("return_delay_time", 9, "u8", True),
    ("drive_mode", 10, "u8", True),
    ("operating_mode", 11, "u8", True),
    ("secondary_id", 12, "u8", True),
    ("protocol_type", 13, "u8", True),
    ("homing_offset", 20, "i32", True),
    ("moving_threshold", 24, "u32", True),
    ("temperature_limit", 31, "u8", True),
    ("max_voltage_limit", 32, "u16", True),
    ("min_voltage_limit", 34, "u16", True),
    ("pwm_limit", 36, "u16", True),
    ("current_limit", 38, "u16", True),
    ("velocity_limit", 44, "u32", True),
    ("max_position_limit", 48, "u32", True),
    ("min_position_limit", 52, "u32", True),
    ("startup_configuration", 60, "u8", True),
    ("shutdown", 63, "u8", True),
    ("torque_enable", 64, "u8", True),
    ("led", 65, "u8", True),
    ("status_return_level", 68, "u8", True),
    ("registered_instruction", 69, "u8", False),
    ("hardware_error_status", 70, "u8", False),
    ("velocity_i_gain", 76, "u16", True),
    ("velocity_p_gain", 78, "u16", True),
    ("position_d_gain", 80, "u16", True),
    ("position_i_gain", 82, "u16", True),
    ("position_p_gain", 84, "u16", True),
    ("feedforward_2nd_gain", 88, "u16", True),
    ("feedforward_1st_gain", 90, "u16", True),
    ("bus_watchdog", 98, "u8", True),
    ("goal_pwm", 100, "u16", True),
    ("goal_current", 102, "u16", True),
    ("goal_velocity", 104, "u32", True),
    ("profile_acceleration", 108, "u32", True),
    ("profile_velocity", 112, "u32", True),
    ("goal_position", 116, "u32", True),
    ("realtime_tick", 120, "u16", False),
    ("moving", 122, "u8", False),
    ("moving_status", 123, "u8", False),
    ("present_pwm", 124, "u16", False),
    ("present_current", 126, "u16", False),
    ("present_velocity", 128, "u32", False),
    ("present_position", 132, "u32", False),
    ("velocity_trajectory", 136, "u32", False),
    ("position_trajectory", 140, "u32", False),
    ("present_input_voltage", 144, "u16", False),
    ("present_temperature", 146, "u8", False),
    ("backup_ready", 147, "u8", False),
    *[(f"indirect_address_{n}", 166 + 2 * n, "u16", True) for n in range(1, 7)],
    *[(f"indirect_data_{n}", 223 + n, "u8", True) for n in range(1, 7)],
]
WRITABLE = [r for r in REGISTERS if r[3]]

# Values refused by every write family: (value, exception text). A negative
# u32 is refused by the interpreter's unsigned conversion with its own text.
REFUSED = {
    "u8": [(-1, OUT_OF_RANGE), (256, OUT_OF_RANGE)],
    "u16": [(-1, OUT_OF_RANGE), (65536, OUT_OF_RANGE)],
    "u32": [(-1, "can't convert negative int to unsigned"), (2**32, OUT_OF_RANGE),
            (2**64 - 1, OUT_OF_RANGE), (2**64, "int too big to convert")],
    "i32": [(-2**31 - 1, OUT_OF_RANGE), (2**31, OUT_OF_RANGE),
            (2**63, "Python int too large to convert to C long")],
}


def values_of(typ):
    """Both extremes, a value in the low byte only, one with the top bit set."""
    lo, hi = RANGE[typ]
    return [lo, hi, 1, (hi >> 1) + 1 if lo == 0 else -1]


@pytest.fixture
def bus(simbus):
    return simbus("v2", devices=(1, 2, 3, 5, 7, 8))


@pytest.fixture
def xl(bus):
    return open_controller(XL, bus)


@pytest.fixture
def untouched(bus):
    """`untouched(ctrl)`: nothing reached the bus so far, and `ctrl` still works."""
    return lambda ctrl: assert_nothing_sent_and_usable(ctrl, bus)


# ================================================================ the class

def test_register_table_totals():
    # Guards the table above: 17 read-only rows, 48 read-write; by type.
    assert len(REGISTERS) == 65 and len(WRITABLE) == 48
    assert [sum(r[2] == t for r in REGISTERS) for t in ("u8", "u16", "u32", "i32")] == \
        [27, 24, 13, 1]
    assert [sum(r[2] == t for r in WRITABLE) for t in ("u8", "u16", "u32", "i32")] == \
        [20, 19, 8, 1]


def expected_methods():
    """Every method name -> (text signature, docstring text after it)."""
    return methods_of((name, typ, "RW" if writable else "R", False)
                      for name, _addr, typ, writable in REGISTERS)


def test_method_set_is_generated_from_the_register_table():
    public = public_names(XL)
    assert len(public) == 233
    assert public == set(expected_methods())
    # no unit conversions, so no raw twins; the baud-rate register keeps its spelling
    assert not [n for n in public if "_raw_" in n and not n.endswith("_raw_data")]
    assert not [n for n in public if "baud_rate" in n or "baudrate" in n]
    for name in ("write_present_position", "write_firmware_version",
                 "sync_write_hardware_error_status", "read_baud_rate", "read_baudrate"):
        with pytest.raises(AttributeError):
            getattr(XL, name)


@pytest.mark.parametrize("name", sorted(set(expected_methods()) - set(FIXED)))
def test_register_method_docstring(name):
    signature, description = expected_methods()[name]
    method = getattr(XL, name)
    assert method.__name__ == name
    assert method.__text_signature__ == signature
    assert method.__doc__ == description
    params = list(inspect.signature(method).parameters)
    assert params == ["self"] + signature[len("($self, "):-1].split(", ")


def test_class_docstring():
    assert XL.__name__ == XL.__qualname__ == "Xl430PyController"
    assert XL.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert not XL.__doc__
    assert XL.write_homing_offset.__doc__ == "Write register *$name* (addr: $addr, type: i32)"
    assert XL.sync_write_goal_position.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: u32)"
    assert XL.factory_reset.__text_signature__ == \
        "($self, id, conserve_id_only=True, conserve_id_and_baudrate=True)"
    assert XL.sync_read_raw_data.__doc__ is None


# ================================================================ worked frames

# call -> the one frame it puts on the wire
SENT = [
    (("ping", 1), "FF FF FD 00 01 03 00 01 19 4E"),
    (("reboot", 1), "FF FF FD 00 01 03 00 08 2F 4E"),
    (("factory_reset", 1), "FF FF FD 00 01 04 00 06 02 AB E6"),
    (("factory_reset", 1, False), "FF FF FD 00 01 04 00 06 02 AB E6"),
    (("factory_reset", 1, True, False), "FF FF FD 00 01 04 00 06 01 A1 E6"),
    (("factory_reset", 1, False, False), "FF FF FD 00 01 04 00 06 FF A6 64"),
    (("write_raw_data", 1, 64, [1]), "FF FF FD 00 01 06 00 03 40 00 01 DB 66"),
    (("write_torque_enable", 1, 1), "FF FF FD 00 01 06 00 03 40 00 01 DB 66"),
    (("write_goal_position", 1, 2048), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89"),
    (("write_homing_offset", 1, -1), "FF FF FD 00 01 09 00 03 14 00 FF FF FF FF AE 89"),
    # an FD follows each FF FF FD; the length and the CRC count it
    (("write_raw_data", 1, 116, [0xFF, 0xFF, 0xFD, 0x00]),
     "FF FF FD 00 01 0A 00 03 74 00 FF FF FD FD 00 21 E7"),
    (("write_homing_offset", 1, -131073), "FF FF FD 00 01 0A 00 03 14 00 FF FF FD FD FF 23 83"),
    (("sync_write_raw_data", [1, 2], 116, [b"\xff\xff\xfd\xff", b"\x00\xff\xff\xfd"]),
     "FF FF FD 00 FE 13 00 83 74 00 04 00 01 FF FF FD FD FF 02 00 FF FF FD FD FE 90"),
    (("read_indirect_address_1", 3), "FF FF FD 00 03 07 00 02 A8 00 02 00 1D 51"),
    (("sync_read_id", []), "FF FF FD 00 FE 07 00 82 07 00 01 00 01 F9"),
    (("sync_read_id", [1, 2]), "FF FF FD 00 FE 09 00 82 07 00 01 00 01 02 45 B6"),
    (("sync_read_raw_data", [1, 2], 224, 6), "FF FF FD 00 FE 09 00 82 E0 00 06 00 01 02 AD B2"),
    (("sync_read_goal_pwm", [1, 2, 3]), "FF FF FD 00 FE 0A 00 82 64 00 02 00 01 02 03 39 03"),
    (("sync_write_led", [1, 2], [1, 0]),
     "FF FF FD 00 FE 0B 00 83 41 00 01 00 01 01 02 00 C4 F4"),
    (("sync_write_raw_data", [1, 2], 65, [b"\x01", [0]]),
     "FF FF FD 00 FE 0B 00 83 41 00 01 00 01 01 02 00 C4 F4"),
    (("sync_write_indirect_data_1", [7, 8], [16, 32]),
     "FF FF FD 00 FE 0B 00 83 E0 00 01 00 07 10 08 20 A9 22"),
    # more ids than values: only the pairs
    (("sync_write_led", [1, 2, 3], [1]), "FF FF FD 00 FE 09 00 83 41 00 01 00 01 01 1E 27"),
    # no ids: address and length alone
    (("sync_write_led", [], [1]), "FF FF FD 00 FE 07 00 83 41 00 01 00 67 81"),
    (("sync_write_goal_position", [1, 2], [2048, 1024]),
     "FF FF FD 00 FE 11 00 83 74 00 04 00 01 00 08 00 00 02 00 04 00 00 98 4C"),
    (("sync_write_homing_offset", [3], [-1]),
     "FF FF FD 00 FE 0C 00 83 14 00 04 00 03 FF FF FF FF 03 77"),
    (("sync_write_raw_data", [3], 20, [bytearray(b"\xff\xff\xff\xff")]),
     "FF FF FD 00 FE 0C 00 83 14 00 04 00 03 FF FF FF FF 03 77"),
    (("sync_write_goal_pwm", [1], [885]), "FF FF FD 00 FE 0A 00 83 64 00 02 00 01 75 03 3A A1"),
    (("sync_write_indirect_address_6", [5, 6], [224, 225]),
     "FF FF FD 00 FE 0D 00 83 B2 00 02 00 05 E0 00 06 E1 00 A2 04"),
    # values longer or shorter than ids
    (("sync_write_goal_position", [1, 2], [2048]), v2_frame(0xFE, SYNC_WRITE, H(
        "74 00 04 00 01 00 08 00 00")).hex(" ")),
    (("sync_write_goal_position", [7], [1, 2, 3]), v2_frame(0xFE, SYNC_WRITE, H(
        "74 00 04 00 07 01 00 00 00")).hex(" ")),
    (("sync_write_goal_position", [], [2048]), v2_frame(0xFE, SYNC_WRITE, H(
        "74 00 04 00")).hex(" ")),
]


@pytest.mark.parametrize("call, frame", SENT, ids=call_id)
def test_worked_request_frames(xl, bus, call, frame):
    getattr(xl, call[0])(*call[1:])
    assert bus.requests(wait_for=1) == [H(frame)]


# call, request, the servo's status packet, result
EXCHANGES = [
    (("read_raw_data", 1, 132, 4), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15",
     "FF FF FD 00 01 08 00 55 00 00 08 00 00 1C 38", [0, 8, 0, 0]),
    (("read_goal_pwm", 1), "FF FF FD 00 01 07 00 02 64 00 02 00 33 81",
     "FF FF FD 00 01 06 00 55 00 2C 01 C0 33", [300]),
    (("read_present_current", 1), "FF FF FD 00 01 07 00 02 7E 00 02 00 35 49",
     "FF FF FD 00 01 06 00 55 00 FF FF CB 5B", [65535]),
    (("read_homing_offset", 1), "FF FF FD 00 01 07 00 02 14 00 04 00 24 D5",
     "FF FF FD 00 01 08 00 55 00 FF FF FF FF 96 38", [-1]),
    (("read_present_velocity", 1), v2_frame(1, READ, addr_len(128, 4)).hex(" "),
     "FF FF FD 00 01 08 00 55 00 FF FF FF FF 96 38", [4294967295]),
    (("read_id", 1), v2_frame(1, READ, H("07 00 01 00")).hex(" "),
     v2_status(1, b"\x05").hex(" "), [5]),
    # a stuffed answer: five parameter bytes on the wire, four once unstuffed
    (("read_raw_data", 1, 116, 4), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5",
     "FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E", [0xFF, 0xFF, 0xFD, 0xFF]),
    (("read_homing_offset", 1), "FF FF FD 00 01 07 00 02 14 00 04 00 24 D5",
     "FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E", [-131073]),
]


@pytest.mark.parametrize("call, request_, answer, result", EXCHANGES, ids=call_id)
def test_worked_exchanges(xl, bus, call, request_, answer, result):
    bus.misbehave(1, once=True, replace=H(answer))
    assert getattr(xl, call[0])(*call[1:]) == result
    assert bus.requests(wait_for=1) == [H(request_)]


def test_group_reads_keep_the_order_of_the_answers(xl, bus):
    bus.misbehave(1, once=True, params=H("78 56 34 12"))
    bus.misbehave(2, once=True, params=H("00 00 00 80"))
    assert xl.sync_read_present_position([1, 2]) == [305419896, 2147483648]
    assert bus.requests(wait_for=1) == [v2_frame(0xFE, SYNC_READ, H("84 00 04 00 01 02"))]
    bus.misbehave(3, once=True, params=H("00 00 00 80"))
    bus.misbehave(1, once=True, params=H("FF FF FF FF"))
    assert xl.sync_read_homing_offset([3, 1]) == [-2147483648, -1]


# Values whose bytes hold FF FF FD travel stuffed both ways and come back whole.
@pytest.mark.parametrize("register, addr, value, stored", [
    ("goal_position", 116, 0xFFFDFFFF, "FF FF FD FF"),   # -131073 steps as u32
    ("homing_offset", 20, -131073, "FF FF FD FF"),
    ("goal_velocity", 104, 0xFDFFFF00, "00 FF FF FD"),   # the run ends the parameters
    ("profile_velocity", 112, 0xFDFFFFFF, "FF FF FF FD"),  # the run after a third FF
])
def test_values_holding_a_header_round_trip(xl, bus, register, addr, value, stored):
    getattr(xl, "write_" + register)(1, value)
    assert bus.memory(1, addr, len(H(stored))) == H(stored)
    assert getattr(xl, "read_" + register)(1) == [value]
    getattr(xl, "sync_write_" + register)([2, 3], [value, value])
    assert getattr(xl, "sync_read_" + register)([3, 1, 2]) == [value] * 3


def test_raw_data_holding_headers_comes_back_unstuffed(xl, bus):
    stored = H("FF FF FD FF FF FD FD 00")
    for dev in (1, 2):
        bus.set_memory(dev, 224, stored)
    assert xl.read_raw_data(1, 224, 8) == list(stored)
    assert xl.sync_read_raw_data([2, 1], 224, 8) == [stored, stored]
    assert xl.sync_read_raw_data([1], 226, 1) == [b"\xfd"]


@pytest.mark.parametrize("call, params", [
    (("sync_read_moving", [5]), "7A 00 01 00 05"),
    (("sync_read_indirect_data_1", [5]), "E0 00 01 00 05"),
    (("sync_read_raw_data", [1], 250, 20), "FA 00 14 00 01"),  # runs past address 255
    (("sync_read_led", [3, 1, 3]), "41 00 01 00 03 01 03"),
])
def test_sync_read_request_parameters(xl, bus, call, params):
    getattr(xl, call[0])(*call[1:])
    assert bus.requests(wait_for=1) == [v2_frame(0xFE, SYNC_READ, H(params))]


# ================================================================ every register, every family

@pytest.mark.parametrize("row", REGISTERS, ids=reg_id)
def test_read_decodes_the_register(xl, bus, row):
    name, addr, typ, _ = row
    read = getattr(xl, "read_" + name)
    values = values_of(typ)
    for value in values:
        bus.set_memory(2, addr, encoded(typ, value))
        result = read(2)
        assert result == [value] and type(result[0]) is int
    assert bus.requests(wait_for=len(values)) == \
        [v2_frame(2, READ, addr_len(addr, WIDTH[typ]))] * len(values)


@pytest.mark.parametrize("row", REGISTERS, ids=reg_id)
def test_sync_read_decodes_every_answer(xl, bus, row):
    name, addr, typ, _ = row
    lo, hi = RANGE[typ]
    for dev, value in ((1, hi), (2, lo), (3, 1)):
        bus.set_memory(dev, addr, encoded(typ, value))
    result = getattr(xl, "sync_read_" + name)([3, 1, 2, 1])
    assert result == [1, hi, lo, hi]
    assert all(type(v) is int for v in result)
    assert bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_READ, addr_len(addr, WIDTH[typ]) + bytes([3, 1, 2, 1]))]


@pytest.mark.parametrize("row", WRITABLE, ids=reg_id)
def test_write_encodes_the_register(xl, bus, untouched, row):
    name, addr, typ, _ = row
    write = getattr(xl, "write_" + name)
    for value, message in REFUSED[typ]:
        with pytest.raises(OverflowError) as excinfo:
            write(1, value)
        assert str(excinfo.value) == message
    untouched(xl)
    bus.clear()
    values = values_of(typ) + [True]
    for value in values:
        assert write(3, value) is None
        assert bus.memory(3, addr, WIDTH[typ]) == encoded(typ, int(value))
    assert bus.requests(wait_for=len(values)) == [
        v2_frame(3, WRITE, bytes([addr, 0]) + encoded(typ, int(v))) for v in values]


@pytest.mark.parametrize("row", WRITABLE, ids=reg_id)
def test_sync_write_packs_every_value(xl, bus, untouched, row):
    name, addr, typ, _ = row
    sync_write = getattr(xl, "sync_write_" + name)
    lo, hi = RANGE[typ]
    for value, message in REFUSED[typ]:
        # also a bad value beyond the end of `ids`: every value is converted
        with pytest.raises(OverflowError) as excinfo:
            sync_write([1], [lo, value])
        assert str(excinfo.value) == message
    untouched(xl)
    bus.clear()
    assert sync_write([1, 2, 3], [hi, lo, True]) is None
    entries = b"".join(bytes([d]) + encoded(typ, v) for d, v in ((1, hi), (2, lo), (3, 1)))
    assert bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_WRITE, bytes([addr, 0, WIDTH[typ], 0]) + entries)]
    assert getattr(xl, "sync_read_" + name)([1, 2, 3]) == [hi, lo, 1]


# ================================================================ values that are not integers

@pytest.mark.parametrize("call", [
    ("sync_write_goal_position", [1], [1.0]),    # u32 items go through the index protocol
    ("sync_write_homing_offset", [1], ["1"]),
    ("sync_write_goal_pwm", [1], [None]),
])
def test_non_integer_items_are_refused_unprefixed(xl, untouched, call):
    with pytest.raises(TypeError) as excinfo:
        getattr(xl, call[0])(*call[1:])
    assert "argument '" not in str(excinfo.value)
    assert str(excinfo.value).endswith("cannot be interpreted as an integer")
    with pytest.raises(TypeError) as excinfo:
        getattr(xl, call[0].replace("sync_", ""))(1, call[2][0])
    assert str(excinfo.value).startswith("argument 'value': ")
    untouched(xl)


# ================================================================ answers that do not fit

@pytest.mark.parametrize("call, answer", [
    (("read_homing_offset", 1), "FF FF FF"),
    (("read_goal_pwm", 1), "2C 01 00"),
    (("sync_read_present_position", [2, 1]), "00 02"),
    (("sync_read_goal_current", [1, 2]), "01"),
])
def test_answer_not_of_the_register_width(xl, bus, internal_failure, call, answer):
    bus.misbehave(1, once=True, params=H(answer))
    with pytest.raises(internal_failure):
        getattr(xl, call[0])(*call[1:])
    # the controller goes on: the same call with a fitting answer
    count = len(call[1]) if isinstance(call[1], list) else 1
    assert getattr(xl, call[0])(*call[1:]) == [0] * count

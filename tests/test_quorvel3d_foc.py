"""Quorvel3dFocPyController on a simulated Dynamixel 1.0 bus.

Plain registers are f32, u8 and u16 numbers passed through unconverted. Four
registers carry 12-byte composites: the gain sets `velocity_pid` and
`angle_pid` (the model's own opaque `Pid` class, bit-exact both ways) and the
per-disk positions `goal_position` and `present_position` (DiskValue of f32:
dicts keyed top/middle/bottom when read, any object with those attributes
when written).
"""

import math
import struct
from types import SimpleNamespace as ns

import pytest
import tarvik

from conftest import TIMEOUT
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import (H, OUT_OF_RANGE, Recorder, assert_nothing_sent_and_usable,
                     assert_signatures_and_docs, doc_type_words, bus_with_ids, call_id, call_or_length_id, encoded,
                     floats_repr, is_pid, methods_of, open_controller, public_names, read_stored)

FOC = tarvik.Quorvel3dFocPyController
WIDTH = {"u8": 1, "u16": 2, "f32": 4, "Pid": 12, "DiskValue::<f32>": 12}
DISK = "DiskValue::<f32>"

# name, address, type, access
REGISTERS = [
    ("model_number", 0, "u16", "R"),
    ("firmware_version", 6, "u8", "R"),
    ("id", 7, "u8", "RW"),
    ("system_check", 8, "u8", "W"),
    ("voltage_limit", 10, "f32", "RW"),
    ("velocity_pid", 18, "Pid", "RW"),
    ("velocity_p_gain", 18, "f32", "RW"),
    ("velocity_i_gain", 22, "f32", "RW"),
    ("velocity_d_gain", 26, "f32", "RW"),
    ("velocity_out_ramp", 30, "f32", "RW"),
    ("velocity_low_pass_filter", 34, "f32", "RW"),
    ("angle_pid", 38, "Pid", "RW"),
    ("angle_p_gain", 38, "f32", "RW"),
    ("angle_i_gain", 42, "f32", "RW"),
    ("angle_d_gain", 46, "f32", "RW"),
    ("top_current_phase_a", 47, "f32", "R"),
    ("angle_velocity_limit", 50, "f32", "RW"),
    ("top_current_phase_b", 51, "f32", "R"),
    ("top_dc_current", 55, "f32", "R"),
    ("torque_enable", 58, "u8", "RW"),
    ("goal_position", 59, DISK, "RW"),
    ("top_goal_position", 59, "f32", "RW"),
    ("middle_goal_position", 63, "f32", "RW"),
    ("bottom_goal_position", 67, "f32", "RW"),
    ("present_position", 71, DISK, "RW"),
    ("top_present_position", 71, "f32", "RW"),
    ("middle_present_position", 75, "f32", "RW"),
    ("bottom_present_position", 79, "f32", "RW"),
    ("motors_drivers_states", 159, "u8", "R"),
    ("top_present_hall", 160, "f32", "R"),
    ("middle_present_hall", 164, "f32", "R"),
    ("bottom_present_hall", 168, "f32", "R"),
]

GAINS = H("00 00 80 3F 00 00 00 3F 00 00 80 3E")  # 1.0, 0.5, 0.25
DISKS = H("00 00 80 3F 00 00 00 40 00 00 40 40")  # 1.0, 2.0, 3.0


@pytest.fixture
def bus(simbus):
    return bus_with_ids(simbus, "v1", (1, 2, 3), 7)


@pytest.fixture
def foc(bus):
    return open_controller(FOC, bus)


def read_pid(foc, bus, data, dev=1):
    """A Pid read from `dev` after its angle_pid bytes were set to `data`;
    the bus's request log is cleared afterwards."""
    return read_stored(foc, bus, "angle_pid", 38, data, dev)


@pytest.fixture
def pid(foc, bus):
    return read_pid(foc, bus, GAINS)


def disk(data):
    """The dict a read makes of 12 DiskValue bytes."""
    return dict(zip(("top", "middle", "bottom"), struct.unpack("<3f", data)))


# ================================================================ the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, access, False) for name, _addr, typ, access in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 115
    assert public_names(FOC) == set(methods)
    assert FOC.__text_signature__ == "(serial_port, baudrate, timeout)"


@pytest.mark.parametrize("name", [
    "read_system_check", "sync_read_system_check",            # write-only
    "write_top_present_hall", "write_top_dc_current",         # read-only
    "write_model_number", "sync_write_motors_drivers_states",
    "read_raw_voltage_limit", "write_raw_goal_position",      # nothing converted: no raw twins
])
def test_missing_methods_are_plain_missing_attributes(foc, name):
    with pytest.raises(AttributeError):
        getattr(foc, name)


def test_docstrings_name_the_register_type_and_keep_the_markers():
    methods = expected_methods()
    assert_signatures_and_docs(FOC, methods)
    type_words = doc_type_words(methods)
    assert type_words == {"u8", "f32", "Pid", DISK}
    assert FOC.write_goal_position.__doc__ == \
        "Write register *$name* (addr: $addr, type: DiskValue::<f32>)"
    assert FOC.sync_write_present_position.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: DiskValue::<f32>)"
    assert FOC.sync_write_velocity_pid.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: Pid)"


def test_every_register_uses_its_address_width_and_type(foc, bus):
    # A table whose every byte differs, so that a wrong address shows up.
    for dev, base in ((1, 0x10), (2, 0x40)):
        bus.set_memory(dev, 0, bytes((base + i) & 0xFF for i in range(176)))
    mem = {dev: bus.memory(dev, 0, 176) for dev in (1, 2)}
    pid = foc.read_velocity_pid(1)[0]
    write_values = {"u8": 7, "f32": 1.5, "Pid": pid, DISK: ns(top=1.0, middle=2.0, bottom=3.0)}
    for name, addr, typ, access in REGISTERS:
        width = WIDTH[typ]
        if access != "W":
            bus.clear()
            single = getattr(foc, "read_" + name)(1)
            group = getattr(foc, "sync_read_" + name)([1, 2])
            assert bus.requests(wait_for=2) == [
                v1_frame(1, READ, bytes([addr, width])),
                v1_frame(0xFE, SYNC_READ, bytes([addr, width, 1, 2])),
            ], name
            assert len(single) == 1 and len(group) == 2, name
            for dev, value in ((1, single[0]), (1, group[0]), (2, group[1])):
                data = mem[dev][addr:addr + width]
                if typ in ("u8", "u16"):
                    assert value == int.from_bytes(data, "little"), name
                elif typ == "f32":
                    assert floats_repr([value]) == floats_repr(struct.unpack("<f", data)), name
                elif typ == DISK:
                    assert list(value) == ["top", "middle", "bottom"], name
                    assert floats_repr(value.values()) == floats_repr(struct.unpack("<3f", data))
                else:
                    assert type(value) is type(pid), name
        if access != "R":
            bus.clear()
            value = write_values[typ]
            data = {"Pid": mem[1][18:30], DISK: DISKS}.get(typ) or encoded(typ, value)
            # boards 1 and 2 keep their tables for the reads of later rows
            assert getattr(foc, "write_" + name)(3, value) is None
            assert getattr(foc, "sync_write_" + name)([3, 4], [value, value]) is None
            assert bus.requests(wait_for=2) == [
                v1_frame(3, WRITE, bytes([addr]) + data),
                v1_frame(0xFE, SYNC_WRITE, bytes([addr, width, 3]) + data + b"\x04" + data),
            ], name


# ================================================================ worked frames

SINGLE_FRAMES = [
    # call, request, answer of the board (None: the simulated one), result
    (("read_id", 1), "FF FF 01 04 02 07 01 F0", "FF FF 01 03 00 05 F6", [5]),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 36 01 C3", [310]),
    (("read_angle_p_gain", 1), "FF FF 01 04 02 26 04 CE",
     "FF FF 01 06 00 00 00 20 C0 18", [-2.5]),
    (("read_angle_p_gain", 1), "FF FF 01 04 02 26 04 CE",
     "FF FF 01 06 00 CD CC 8C 3F 94", [1.100000023841858]),
    # the error byte of the status is never looked at
    (("read_voltage_limit", 1), "FF FF 01 04 02 0A 04 EA", "FF FF 01 06 20 00 00 80 3F 19", [1.0]),
    (("read_top_dc_current", 3), "FF FF 03 04 02 37 04 BB", "FF FF 03 06 00 00 00 80 3F 37", [1.0]),
    (("read_goal_position", 1), "FF FF 01 04 02 3B 0C B1",
     "FF FF 01 0E 00 00 00 80 3F 00 00 00 40 00 00 40 40 71",
     [{"top": 1.0, "middle": 2.0, "bottom": 3.0}]),
    (("read_present_position", 1), "FF FF 01 04 02 47 0C A5", None,
     [{"top": 0.0, "middle": 0.0, "bottom": 0.0}]),
    (("read_velocity_pid", 1), "FF FF 01 04 02 12 0C DA", None, is_pid),
    (("write_id", 1, 5), "FF FF 01 04 03 07 05 EB", None, None),
    (("write_torque_enable", 1, 1), "FF FF 01 04 03 3A 01 BC", None, None),
    (("write_torque_enable", 1, True), "FF FF 01 04 03 3A 01 BC", None, None),
    (("write_torque_enable", 1, 2), "FF FF 01 04 03 3A 02 BB", None, None),
    (("write_system_check", 1, 255), "FF FF 01 04 03 08 FF F0", None, None),
    (("write_voltage_limit", 1, 12.0), "FF FF 01 07 03 0A 00 00 40 41 69",
     "FF FF 01 02 04 F8", None),
    (("write_voltage_limit", 1, 12), "FF FF 01 07 03 0A 00 00 40 41 69", None, None),
    (("write_angle_p_gain", 1, 1e39), "FF FF 01 07 03 26 00 00 80 7F CF", None, None),
    (("write_angle_p_gain", 1, math.nan), "FF FF 01 07 03 26 00 00 C0 7F 8F", None, None),
    (("write_angle_p_gain", 1, 0.1), "FF FF 01 07 03 26 CD CC CC 3D 2C", None, None),
    (("write_top_present_position", 1, 0.5), "FF FF 01 07 03 47 00 00 00 3F 6E", None, None),
    (("write_goal_position", 1, ns(top=1.0, middle=2.0, bottom=3.0)),
     "FF FF 01 0F 03 3B 00 00 80 3F 00 00 00 40 00 00 40 40 32", None, None),
    (("write_present_position", 1, ns(top=1, middle=2, bottom=3)),
     "FF FF 01 0F 03 47 00 00 80 3F 00 00 00 40 00 00 40 40 26", None, None),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("write_raw_data", 1, 30, []), "FF FF 01 03 03 1E DA", None, None),
    (("read_raw_data", 1, 0, 4), "FF FF 01 04 02 00 04 F4", "FF FF 01 04 00 36 01 C3", [0x36, 1]),
]


@pytest.mark.parametrize("call, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(foc, bus, call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(call[1], once=True, replace=H(answer_hex))
    got = getattr(foc, call[0])(*call[1:])
    assert result(got) if callable(result) else got == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_read_of_a_nan_gives_a_nan(foc, bus):
    bus.set_memory(1, 38, H("00 00 C0 7F"))
    [value] = foc.read_angle_p_gain(1)
    assert math.isnan(value)


def test_broadcast_id_is_an_ordinary_id(foc, bus):
    bus.add_device(254)
    bus.set_memory(254, 7, [9])
    assert foc.read_id(254) == [9]
    assert bus.requests(wait_for=1) == [H("FF FF FE 04 02 07 01 F3")]
    bus.misbehave(254, once=True, wrong_id=1)
    with pytest.raises(RuntimeError, match="^Parsing error$"):
        foc.read_id(254)


GROUP_FRAMES = [
    # call, request, result
    (("sync_read_top_present_position", []), "FF FF FE 04 82 47 04 30", []),
    (("sync_read_goal_position", []), "FF FF FE 04 82 3B 0C 34", []),
    (("sync_read_velocity_pid", []), "FF FF FE 04 82 12 0C 5D", []),
    (("sync_read_id", [True, 2]), "FF FF FE 06 82 07 01 01 02 6E", [1, 2]),
    (("sync_read_id", [3, 3]), "FF FF FE 06 82 07 01 03 03 6B", [3, 3]),
    (("sync_write_torque_enable", [1, 2], [1, 0]), "FF FF FE 08 83 3A 01 01 01 02 00 37", None),
    (("sync_write_voltage_limit", [3], [12.0]), "FF FF FE 09 83 0A 04 03 00 00 40 41 E3", None),
    (("sync_write_voltage_limit", [3], [12]), "FF FF FE 09 83 0A 04 03 00 00 40 41 E3", None),
    (("sync_write_voltage_limit", [1, 2], [1.5, -0.25]),
     "FF FF FE 0E 83 0A 04 01 00 00 C0 3F 02 00 00 80 BE 22", None),
    # surplus values are converted, not sent; repeated ids stay
    (("sync_write_torque_enable", [5], [1, 0]), "FF FF FE 06 83 3A 01 05 01 37", None),
    (("sync_write_torque_enable", [5, 5], [1, 0]), "FF FF FE 08 83 3A 01 05 01 05 00 30", None),
    (("sync_write_goal_position", [1, 2],
      [ns(top=1.0, middle=2.0, bottom=3.0), ns(top=-0.0, middle=math.inf, bottom=0.5)]),
     "FF FF FE 1E 83 3B 0C 01 00 00 80 3F 00 00 00 40 00 00 40 40"
     " 02 00 00 00 80 00 00 80 7F 00 00 00 3F D9", None),
    (("sync_write_raw_data", [1, 2, 3], 30, [b"\x01", bytearray([2]), [3]]),
     "FF FF FE 0A 83 1E 01 01 01 02 02 03 03 49", None),
]


@pytest.mark.parametrize("call, request_hex, result", GROUP_FRAMES, ids=call_id)
def test_group_frames(foc, bus, call, request_hex, result):
    assert getattr(foc, call[0])(*call[1:]) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_read_example(foc, bus):
    bus.misbehave(1, once=True, replace=H("FF FF 01 06 00 00 00 80 3F 39"))
    bus.set_memory(2, 71, struct.pack("<f", -4.5))
    assert foc.sync_read_top_present_position([1, 2]) == [1.0, -4.5]
    assert bus.requests(wait_for=1) == [H("FF FF FE 06 82 47 04 01 02 2B")]


def test_group_read_values(foc, bus):
    bus.set_memory(1, 0, H("0C 01"))
    bus.set_memory(2, 58, b"\x01")
    bus.set_memory(3, 160, H("00 00 C0 7F"))
    assert foc.sync_read_model_number([1]) == [268]
    [on] = foc.sync_read_torque_enable([2])
    assert on == 1 and type(on) is int
    [hall] = foc.sync_read_top_present_hall([3])
    assert math.isnan(hall)


def test_factory_reset_with_a_true_flag_is_not_supported(foc, bus):
    for args in [(1,), (1, True, False), (1, False, True)]:
        with pytest.raises(RuntimeError) as excinfo:
            foc.factory_reset(*args)
        assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(foc, bus)


# ================================================================ disk values

DISK_BYTES = [
    DISKS,
    H("00 00 80 7F 00 00 80 FF 00 00 00 80"),  # inf, -inf, -0.0
    H("00 00 C0 7F CD CC CC 3D 01 00 00 00"),  # nan, 0.1 as f32, smallest subnormal
]


@pytest.mark.parametrize("data", DISK_BYTES, ids=lambda d: d.hex())
def test_disk_value_reads_give_top_middle_bottom_dicts(foc, bus, data):
    bus.set_memory(1, 59, data)
    bus.set_memory(2, 71, data)
    [goal] = foc.read_goal_position(1)
    _, present = foc.sync_read_present_position([1, 2])
    for value in (goal, present):
        assert type(value) is dict
        assert list(value) == ["top", "middle", "bottom"]
        assert floats_repr(value.values()) == floats_repr(disk(data).values())


def test_disk_value_is_its_three_plain_registers(foc, bus):
    foc.write_top_goal_position(1, 0.5)
    foc.sync_write_middle_goal_position([1], [-1.25])
    foc.write_bottom_goal_position(1, 8.0)
    [goal] = foc.read_goal_position(1)
    assert goal == {"top": 0.5, "middle": -1.25, "bottom": 8.0}
    foc.write_present_position(2, ns(**goal))
    assert [foc.read_top_present_position(2), foc.read_middle_present_position(2),
            foc.read_bottom_present_position(2)] == [[0.5], [-1.25], [8.0]]
    # a new dict on every read
    first, second = foc.read_goal_position(1), foc.read_goal_position(1)
    assert first == second and first[0] is not second[0]


class Disks:
    """Fields given by a class attribute, a property and __getattr__."""
    top = 1.0

    @property
    def middle(self):
        return 2

    def __getattr__(self, name):
        if name == "bottom":
            return 3.0
        raise AttributeError(name)


class HasFloat:
    def __float__(self):
        return 0.25


@pytest.mark.parametrize("value, data", [
    (ns(top=1.0, middle=2.0, bottom=3.0), DISKS),
    (Disks(), DISKS),
    (ns(top=True, middle=HasFloat(), bottom=2**24 + 1),
     struct.pack("<3f", 1.0, 0.25, 2.0**24)),
    (ns(top=1e39, middle=-1e39, bottom=-0.0), H("00 00 80 7F 00 00 80 FF 00 00 00 80")),
    (ns(top=math.nan, middle=0.1, bottom=1e-46), H("00 00 C0 7F CD CC CC 3D 00 00 00 00")),
], ids=["namespace", "class", "numbers", "beyond-range", "nan-and-rounding"])
def test_disk_value_is_taken_by_attribute_access(foc, bus, value, data):
    foc.write_goal_position(1, value)
    foc.sync_write_present_position([1, 2], [value, value])
    assert bus.memory(1, 59, 24) == data + data
    assert bus.memory(2, 71, 12) == data


def test_disk_value_fields_are_taken_in_order_up_to_the_first_failure(foc, bus):
    rec = Recorder(missing="bottom", default=0.0)
    with pytest.raises(AttributeError, match="^no bottom$"):
        foc.write_goal_position(1, rec)
    assert rec.looked_up == ["top", "middle", "bottom"]
    rec = Recorder(middle="x", default=0.0)
    with pytest.raises(TypeError):
        foc.sync_write_goal_position([1], [rec])
    assert rec.looked_up == ["top", "middle"]
    assert_nothing_sent_and_usable(foc, bus)


class Raising:
    @property
    def top(self):
        raise ValueError("sensor offline")


@pytest.mark.parametrize("value, error, message", [
    ({"top": 1.0, "middle": 2.0, "bottom": 3.0}, AttributeError, "'dict' object has no attribute 'top'"),
    (None, AttributeError, "'NoneType' object has no attribute 'top'"),
    (1.5, AttributeError, "'float' object has no attribute 'top'"),
    (ns(top=1.0, middle=2.0), AttributeError,
     "'types.SimpleNamespace' object has no attribute 'bottom'"),
    (Raising(), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
])
def test_disk_value_without_its_attributes(foc, bus, value, error, message):
    for call in (lambda: foc.write_goal_position(1, value),
                 lambda: foc.sync_write_present_position([1], [ns(top=0, middle=0, bottom=0), value])):
        with pytest.raises(error) as excinfo:
            call()
        assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(foc, bus)


@pytest.mark.parametrize("value, field, cause, cause_message", [
    (ns(top="1", middle=2.0, bottom=3.0), "top", TypeError, "must be real number, not str"),
    (ns(top=1.0, middle="x", bottom=3.0), "middle", TypeError, "must be real number, not str"),
    (ns(top=1.0, middle=2.0, bottom=None), "bottom", TypeError,
     "must be real number, not NoneType"),
    (ns(top=1.0, middle=2.0, bottom=10**400), "bottom", OverflowError,
     "int too large to convert to float"),
])
def test_disk_value_field_that_does_not_convert(foc, bus, value, field, cause, cause_message):
    message = f"failed to extract field DiskValue.{field}"
    for method in ("write_goal_position", "write_present_position"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)(1, value)
        assert excinfo.value.args == ("argument 'value': " + message,)
        assert str(excinfo.value.__cause__) == message
        assert type(excinfo.value.__cause__.__cause__) is cause
        assert str(excinfo.value.__cause__.__cause__) == cause_message
    for method in ("sync_write_goal_position", "sync_write_present_position"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)([1], [value])
        assert excinfo.value.args == (message,)
        assert type(excinfo.value.__cause__) is cause
        assert str(excinfo.value.__cause__) == cause_message
    assert_nothing_sent_and_usable(foc, bus)


# ================================================================ gain sets

PID_BYTES = [
    pytest.param(GAINS, id="plain"),
    # a quiet NaN with a payload, a signalling NaN, a negative NaN
    pytest.param(H("45 23 C1 7F 01 00 80 7F FF FF FF FF"), id="nan-payloads"),
    pytest.param(H("00 00 00 80 00 00 80 7F 00 00 80 FF"), id="minus-zero-and-infinities"),
    pytest.param(bytes(range(0xA0, 0xAC)), id="arbitrary"),
]


@pytest.mark.parametrize("data", PID_BYTES)
def test_pid_round_trip_is_bit_exact(foc, bus, data):
    pid = read_pid(foc, bus, data)
    foc.write_angle_pid(2, pid)
    foc.sync_write_velocity_pid([3], [pid])
    assert bus.requests(wait_for=2) == [
        v1_frame(2, WRITE, b"\x26" + data),
        v1_frame(0xFE, SYNC_WRITE, b"\x12\x0c\x03" + data),
    ]
    assert bus.memory(2, 38, 12) == data
    assert bus.memory(3, 18, 12) == data


def test_pid_group_write_frame(foc, bus):
    bus.set_memory(1, 38, GAINS)
    bus.set_memory(2, 38, struct.pack("<3f", 2.0, 0.0, -1.0))
    a, b = foc.sync_read_angle_pid([1, 2])
    bus.clear()
    assert foc.sync_write_angle_pid([1, 2], [a, b]) is None
    assert bus.requests(wait_for=1) == [H(
        "FF FF FE 1E 83 26 0C 01 00 00 80 3F 00 00 00 3F 00 00 80 3E"
        " 02 00 00 00 40 00 00 00 00 00 00 80 BF F0")]


def test_gain_registers_are_the_fields_of_the_pid(foc, bus):
    foc.write_velocity_p_gain(1, 2.0)
    foc.sync_write_velocity_i_gain([1], [0.5])
    foc.write_velocity_d_gain(1, -1.0)
    [pid] = foc.read_velocity_pid(1)
    foc.write_angle_pid(2, pid)
    assert [foc.read_angle_p_gain(2), foc.read_angle_i_gain(2), foc.read_angle_d_gain(2)] == \
        [[2.0], [0.5], [-1.0]]


def test_pid_class_is_an_opaque_token_of_this_model(foc, pid):
    cls = type(pid)
    assert cls.__name__ == cls.__qualname__ == "Pid"
    assert cls.__module__ == "tarvik"
    assert cls.__doc__ == "Wrapper for PID gains."
    assert cls.__bases__ == (object,)
    assert "Pid" not in vars(tarvik) and "Pid" not in tarvik.__all__
    with pytest.raises(AttributeError):
        pid.proportional_gain
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        class Tuned(cls):
            pass


def test_every_read_makes_new_pid_objects(foc, bus):
    pids = [foc.read_velocity_pid(1)[0], foc.read_velocity_pid(1)[0],
            *foc.sync_read_angle_pid([1, 2]), foc.read_angle_pid(1)[0]]
    assert len({id(p) for p in pids}) == 5
    assert pids[0] != pids[1] and pids[0] == pids[0]
    assert {type(p) for p in pids} == {type(pids[0])}


def foreign_pids(simbus):
    """Pid objects read through the other quorvel models that have one."""
    bus = simbus("v1", devices=(1,))
    [foc2d] = tarvik.Quorvel2dFocPyController(bus.path, 1_000_000, TIMEOUT).read_angle_pid(1)
    bus = simbus("v1", devices=(1,))
    [pair] = tarvik.Quorvel2dMirzelPyController(bus.path, 1_000_000, TIMEOUT).read_flux_pid(1)
    return {"2d-foc": foc2d, "2d-mirzel": pair["motor_a"]}


class Pid:
    """Stands in for a Pid class of Python's: same name, another type."""


class Gains:
    proportional_gain, integral_gain, derivative_gain = 1.0, 0.5, 0.25


@pytest.mark.parametrize("make, reason", [
    (lambda pid, foreign: foreign["2d-foc"], "'Pid' object is not an instance of 'Pid'"),
    (lambda pid, foreign: foreign["2d-mirzel"], "'Pid' object is not an instance of 'Pid'"),
    (lambda pid, foreign: Pid(), "'Pid' object is not an instance of 'Pid'"),
    (lambda pid, foreign: {"p": 1.0}, "'dict' object is not an instance of 'Pid'"),
    (lambda pid, foreign: 0.5, "'float' object is not an instance of 'Pid'"),
    (lambda pid, foreign: None, "'None' is not an instance of 'Pid'"),
    (lambda pid, foreign: Gains(), "'Gains' object is not an instance of 'Pid'"),
    (lambda pid, foreign: type(pid), "'type' object is not an instance of 'Pid'"),
    (lambda pid, foreign: ns(top=1.0, middle=2.0, bottom=3.0),
     "'SimpleNamespace' object is not an instance of 'Pid'"),
], ids=["2d-foc-pid", "2d-mirzel-pid", "python-pid", "dict", "float", "none", "gains", "class",
        "disk-value"])
def test_pid_values_refused(foc, bus, simbus, pid, make, reason):
    bad = make(pid, foreign_pids(simbus))
    for method in ("write_velocity_pid", "write_angle_pid"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)(1, bad)
        assert excinfo.value.args == ("argument 'value': " + reason,)
    for method in ("sync_write_velocity_pid", "sync_write_angle_pid"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)([1], [pid, bad])  # a bad surplus item as well
        assert excinfo.value.args == (reason,)
    assert_nothing_sent_and_usable(foc, bus)


def test_pid_classes_of_the_models_are_distinct(foc, pid, simbus):
    foreign = foreign_pids(simbus)
    classes = {type(pid), type(foreign["2d-foc"]), type(foreign["2d-mirzel"])}
    assert len(classes) == 3
    assert {c.__name__ for c in classes} == {"Pid"}


def test_pid_crosses_boards_and_controllers_of_this_model(foc, bus, simbus):
    data = H("11 22 33 44 55 66 77 88 99 AA BB CC")
    pid = read_pid(foc, bus, data, dev=1)
    other_bus = simbus("v1", devices=(5,))
    other = FOC(other_bus.path, 57_600, TIMEOUT)
    other.write_velocity_pid(5, pid)
    assert other_bus.memory(5, 18, 12) == data
    [back] = other.read_velocity_pid(5)
    foc.write_angle_pid(3, back)
    assert bus.memory(3, 38, 12) == data


# ================================================================ plain values and overlaps

@pytest.mark.parametrize("call, error, message", [
    (("write_torque_enable", 1, 1.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    (("write_system_check", 1, 256), OverflowError, OUT_OF_RANGE),
    (("write_system_check", 1, -1), OverflowError, OUT_OF_RANGE),
    (("write_voltage_limit", 1, "12"), TypeError, "argument 'value': must be real number, not str"),
    (("write_voltage_limit", 1, 10**400), OverflowError, "int too large to convert to float"),
    (("write_id", 256, "x"), OverflowError, OUT_OF_RANGE),
    (("sync_write_id", [1, 300], [1, 2]), OverflowError, OUT_OF_RANGE),
    (("sync_write_voltage_limit", [1], ["a"]), TypeError, "must be real number, not str"),
    (("sync_write_torque_enable", [1], [1, 256]), OverflowError, OUT_OF_RANGE),
])
def test_plain_value_errors(foc, bus, call, error, message):
    with pytest.raises(error) as excinfo:
        getattr(foc, call[0])(*call[1:])
    assert excinfo.value.args == (message,)
    assert_nothing_sent_and_usable(foc, bus)


def test_current_registers_overlap_their_neighbours(foc, bus):
    bus.set_memory(1, 46, bytes(range(0x10, 0x1D)))  # bytes 46..58
    assert foc.read_top_current_phase_a(1) == list(struct.unpack("<f", bytes(range(0x11, 0x15))))
    assert foc.read_top_current_phase_b(1) == list(struct.unpack("<f", bytes(range(0x15, 0x19))))
    # the last byte of top_dc_current is torque_enable
    foc.write_torque_enable(1, 0x3F)
    bus.set_memory(1, 55, H("00 00 80"))
    assert foc.read_top_dc_current(1) == [1.0]
    assert foc.sync_read_top_dc_current([1]) == [1.0]


def test_hall_registers_follow_the_drivers_state_byte(foc, bus):
    bus.set_memory(1, 159, b"\x2a" + struct.pack("<3f", 0.5, 1.5, 2.5))
    assert foc.read_motors_drivers_states(1) == [0x2A]
    assert [foc.read_top_present_hall(1), foc.read_middle_present_hall(1),
            foc.read_bottom_present_hall(1)] == [[0.5], [1.5], [2.5]]


# ======================================================= group writes: length byte, refusals

def test_group_write_refusals_are_internal_failures(foc, bus, pid, internal_failure):
    d = ns(top=1.0, middle=2.0, bottom=3.0)
    refused = [
        ("sync_write_torque_enable", [], []),
        ("sync_write_torque_enable", [], [1]),
        ("sync_write_torque_enable", [1], []),
        ("sync_write_goal_position", [], [d]),
        ("sync_write_present_position", [1], []),
        ("sync_write_torque_enable", [1] * 126, [1] * 126),   # too long for one packet
        ("sync_write_voltage_limit", [1] * 51, [1.0] * 51),
        ("sync_write_velocity_pid", [1] * 20, [pid] * 20),
        ("sync_write_goal_position", [1] * 20, [d] * 20),
    ]
    for method, ids, values in refused:
        with pytest.raises(internal_failure):
            try:
                getattr(foc, method)(ids, values)
            except Exception:  # noqa: BLE001 - an internal failure is no Exception
                pytest.fail(f"{method}({len(ids)} ids, {len(values)} values) raised an Exception")
    assert_nothing_sent_and_usable(foc, bus)
    foc.write_goal_position(1, d)  # still usable for composite values too
    assert bus.memory(1, 59, 12) == DISKS


@pytest.mark.parametrize("method, addr, pairs, length_byte, size", [
    ("sync_write_torque_enable", 58, 125, 1, 0xFE),
    ("sync_write_voltage_limit", 10, 50, 4, 0xFE),
    ("sync_write_velocity_pid", 18, 19, 12, 0xFB),
    ("sync_write_present_position", 71, 19, 12, 0xFB),
])
def test_longest_group_writes_are_sent(foc, bus, pid, method, addr, pairs, length_byte, size):
    value = {1: 1, 4: 1.5}.get(length_byte) or \
        (pid if "pid" in method else ns(top=1.0, middle=2.0, bottom=3.0))
    getattr(foc, method)([1] * pairs, [value] * pairs)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == size + 4
    assert frame[4:7] == bytes([SYNC_WRITE, addr, length_byte])


@pytest.mark.parametrize("method, ids, values, params_hex", [
    # fewer values than ids: the pairs stop at the shorter list, L stays the width
    ("sync_write_id", [1, 2, 3], [4, 5], "07 01 01 04 02 05"),
    ("sync_write_goal_position", [1] * 13, [ns(top=1.0, middle=2.0, bottom=3.0)],
     "3B 0C 01" + DISKS.hex()),
])
def test_group_write_with_fewer_values_than_ids(foc, bus, method, ids, values, params_hex):
    getattr(foc, method)(ids, values)
    assert bus.requests(wait_for=1) == [v1_frame(0xFE, SYNC_WRITE, H(params_hex))]


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("call, dev, params", [
    (("read_goal_position", 1), 1, bytes(11)),
    (("read_present_position", 1), 1, bytes(13)),
    (("read_velocity_pid", 1), 1, bytes(4)),
    (("read_voltage_limit", 1), 1, bytes(3)),
    (("read_id", 1), 1, bytes(2)),
    (("sync_read_goal_position", [1, 2]), 2, bytes(13)),
    (("sync_read_angle_pid", [1, 2]), 1, b""),
    (("sync_read_top_dc_current", [1, 2]), 2, bytes(5)),
], ids=call_or_length_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(
        foc, bus, internal_failure, call, dev, params):
    bus.misbehave(dev, once=True, params=params)
    with pytest.raises(internal_failure):
        getattr(foc, call[0])(*call[1:])
    assert getattr(foc, call[0])(*call[1:]) is not None  # still usable

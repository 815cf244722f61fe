"""Quorvel2dMirzelPyController on a simulated Dynamixel 1.0 bus.

Besides two u8 registers and one u16, every register holds one value per
motor (MotorValue of f32, i16, bool or Pid: dicts keyed motor_a/motor_b when
read, any object with those attributes when written) or the full state
({"position": MotorValue of f32}). The gain pairs are two 16-bit words held
by the model's own opaque `Pid` class and go back on the wire unchanged.
Several 8-byte registers sit closer together than their width; every method
sends its own address and width.
"""

import math
import struct
from types import SimpleNamespace as ns

import numpy
import pytest
import tarvik

from conftest import TIMEOUT
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import (H, OUT_OF_RANGE, Recorder, assert_nothing_sent_and_usable,
                     assert_signatures_and_docs, doc_type_words, bus_with_ids, call_id, call_or_length_id,
                     floats_repr, methods_of, open_controller, public_names, read_stored)

MIRZEL = tarvik.Quorvel2dMirzelPyController

F32, I16, BOOL, PID, STATE = ("MotorValue::<f32>", "MotorValue::<i16>", "MotorValue::<bool>",
                              "MotorValue::<Pid>", "MotorPositionSpeedLoad")
WIDTH = {"u8": 1, "u16": 2, F32: 8, I16: 4, BOOL: 2, PID: 8, STATE: 8}

# name, address, type, access
REGISTERS = [
    ("model_number", 0, "u16", "R"),
    ("firmware_version", 6, "u8", "R"),
    ("id", 7, "u8", "RW"),
    ("velocity_limit", 10, F32, "RW"),
    ("velocity_limit_max", 12, F32, "RW"),
    ("torque_flux_limit", 14, F32, "RW"),
    ("torque_flux_limit_max", 16, F32, "RW"),
    ("uq_ud_limit", 18, I16, "RW"),
    ("flux_pid", 20, PID, "RW"),
    ("torque_pid", 24, PID, "RW"),
    ("velocity_pid", 28, PID, "RW"),
    ("position_pid", 32, PID, "RW"),
    ("torque_enable", 40, BOOL, "RW"),
    ("current_position", 50, F32, "R"),
    ("current_velocity", 51, F32, "R"),
    ("current_torque", 52, F32, "R"),
    ("board_state", 80, "u8", "RW"),
    ("axis_sensor", 90, F32, "R"),
    ("full_state", 100, STATE, "R"),
]

GAIN_BYTES = H("01 02 03 04 05 06 07 08")


@pytest.fixture
def bus(simbus):
    return bus_with_ids(simbus, "v1", (1, 2, 3), 7)


@pytest.fixture
def mirzel(bus):
    return open_controller(MIRZEL, bus)


def read_pids(mirzel, bus, data=GAIN_BYTES, dev=1):
    """The dict of two Pids read from `dev` after its flux_pid bytes were set
    to `data`; the bus's request log is cleared afterwards."""
    return read_stored(mirzel, bus, "flux_pid", 20, data, dev)


# ================================================================ the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, access, False) for name, _addr, typ, access in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 69
    assert public_names(MIRZEL) == set(methods)
    assert MIRZEL.__text_signature__ == "(serial_port, baudrate, timeout)"


@pytest.mark.parametrize("name", [
    "write_model_number", "write_current_position", "sync_write_current_torque",  # read-only
    "write_axis_sensor", "write_full_state", "sync_write_full_state",
    "read_raw_velocity_limit", "write_raw_torque_enable",  # nothing converted: no raw twins
])
def test_missing_methods_are_plain_missing_attributes(mirzel, name):
    with pytest.raises(AttributeError):
        getattr(mirzel, name)


def test_docstrings_name_the_register_type_and_keep_the_markers():
    methods = expected_methods()
    assert_signatures_and_docs(MIRZEL, methods)
    type_words = doc_type_words(methods)
    assert type_words == {"u8", F32, I16, BOOL, PID}
    assert MIRZEL.write_flux_pid.__doc__ == \
        "Write register *$name* (addr: $addr, type: MotorValue::<Pid>)"
    assert MIRZEL.sync_write_velocity_limit.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: MotorValue::<f32>)"
    assert MIRZEL.read_full_state.__doc__ is None
    assert MIRZEL.read_full_state.__text_signature__ == "($self, id)"


def decoded(typ, data):
    """The Python value a read makes of a register's bytes (Pids excepted)."""
    if typ in ("u8", "u16"):
        return int.from_bytes(data, "little")
    if typ == F32:
        return dict(zip(("motor_a", "motor_b"), struct.unpack("<2f", data)))
    if typ == I16:
        return dict(zip(("motor_a", "motor_b"), struct.unpack("<2h", data)))
    if typ == BOOL:
        return {"motor_a": data[0] != 0, "motor_b": data[1] != 0}
    return {"position": decoded(F32, data)}


def test_every_register_uses_its_address_width_and_type(mirzel, bus):
    # A table whose every byte differs, so that a wrong address shows up;
    # floats built of such bytes are ordinary numbers.
    for dev, base in ((1, 0x30), (2, 0x50)):
        bus.set_memory(dev, 0, bytes((base + i) & 0xFF for i in range(112)))
    mem = {dev: bus.memory(dev, 0, 112) for dev in (1, 2)}
    [pair] = mirzel.read_flux_pid(1)
    pid_type = type(pair["motor_a"])
    write_values = {
        "u8": (7, b"\x07"),
        F32: (ns(motor_a=1.5, motor_b=-2.0), struct.pack("<2f", 1.5, -2.0)),
        I16: (ns(motor_a=-2, motor_b=300), struct.pack("<2h", -2, 300)),
        BOOL: (ns(motor_a=False, motor_b=True), b"\x00\x01"),
        PID: (ns(**pair), mem[1][20:28]),
    }
    for name, addr, typ, access in REGISTERS:
        width = WIDTH[typ]
        bus.clear()
        single = getattr(mirzel, "read_" + name)(1)
        group = getattr(mirzel, "sync_read_" + name)([1, 2])
        assert bus.requests(wait_for=2) == [
            v1_frame(1, READ, bytes([addr, width])),
            v1_frame(0xFE, SYNC_READ, bytes([addr, width, 1, 2])),
        ], name
        assert len(single) == 1 and len(group) == 2, name
        for dev, value in ((1, single[0]), (1, group[0]), (2, group[1])):
            data = mem[dev][addr:addr + width]
            if typ == PID:
                assert list(value) == ["motor_a", "motor_b"], name
                assert {type(p) for p in value.values()} == {pid_type}, name
            else:
                assert value == decoded(typ, data), name
                if isinstance(value, dict):
                    assert list(value) == list(decoded(typ, data)), name
        if access == "RW":
            bus.clear()
            value, data = write_values[typ]
            # boards 1 and 2 keep their tables for the reads of later rows
            assert getattr(mirzel, "write_" + name)(3, value) is None
            assert getattr(mirzel, "sync_write_" + name)([3, 4], [value, value]) is None
            assert bus.requests(wait_for=2) == [
                v1_frame(3, WRITE, bytes([addr]) + data),
                v1_frame(0xFE, SYNC_WRITE, bytes([addr, width, 3]) + data + b"\x04" + data),
            ], name


# ================================================================ worked frames

SINGLE_FRAMES = [
    # call, request, answer of board 1 (None: the simulated one), result
    (("write_board_state", 1, 2), "FF FF 01 04 03 50 02 A5", None, None),
    (("write_board_state", 1, 2), "FF FF 01 04 03 50 02 A5", "FF FF 01 02 04 F8", None),
    (("write_id", 1, 5), "FF FF 01 04 03 07 05 EB", None, None),
    (("write_torque_enable", 1, ns(motor_a=True, motor_b=False)),
     "FF FF 01 05 03 28 01 00 CD", None, None),
    (("write_velocity_limit", 1, ns(motor_a=1.0, motor_b=-1.0)),
     "FF FF 01 0B 03 0A 00 00 80 3F 00 00 80 BF E8", None, None),
    (("write_velocity_limit", 1, ns(motor_a=1, motor_b=-1)),
     "FF FF 01 0B 03 0A 00 00 80 3F 00 00 80 BF E8", None, None),
    (("write_uq_ud_limit", 1, ns(motor_a=100, motor_b=-100)),
     "FF FF 01 07 03 12 64 00 9C FF E3", None, None),
    (("read_velocity_limit", 1), "FF FF 01 04 02 0A 08 E6", None,
     [{"motor_a": 0.0, "motor_b": 0.0}]),
    (("read_velocity_limit_max", 1), "FF FF 01 04 02 0C 08 E4", None,
     [{"motor_a": 0.0, "motor_b": 0.0}]),
    (("read_current_velocity", 1), "FF FF 01 04 02 33 08 BD", None,
     [{"motor_a": 0.0, "motor_b": 0.0}]),
    (("read_current_position", 1), "FF FF 01 04 02 32 08 BE",
     "FF FF 01 0A 00 00 00 C0 3F 00 00 00 C0 35", [{"motor_a": 1.5, "motor_b": -2.0}]),
    (("read_full_state", 1), "FF FF 01 04 02 64 08 8C",
     "FF FF 01 0A 00 00 00 C0 3F 00 00 00 C0 35",
     [{"position": {"motor_a": 1.5, "motor_b": -2.0}}]),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 2C 01 CD", [300]),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("write_raw_data", 1, 80, []), "FF FF 01 03 03 50 A8", None, None),
    (("read_raw_data", 1, 10, 8), "FF FF 01 04 02 0A 08 E6", "FF FF 01 03 00 05 F6", [5]),
]


@pytest.mark.parametrize("call, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(mirzel, bus, call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(1, once=True, replace=H(answer_hex))
    assert getattr(mirzel, call[0])(*call[1:]) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_read_example(mirzel, bus):
    bus.misbehave(1, once=True, replace=H("FF FF 01 0A 00 00 00 C0 3F 00 00 00 C0 35"))
    bus.set_memory(2, 50, struct.pack("<2f", 0.5, 4.0))
    assert mirzel.sync_read_current_position([1, 2]) == [
        {"motor_a": 1.5, "motor_b": -2.0}, {"motor_a": 0.5, "motor_b": 4.0}]
    assert bus.requests(wait_for=1) == [H("FF FF FE 06 82 32 08 01 02 3C")]


GROUP_FRAMES = [
    # call, request, result
    (("sync_read_current_position", []), "FF FF FE 04 82 32 08 41", []),
    (("sync_read_flux_pid", []), "FF FF FE 04 82 14 08 5F", []),
    (("sync_read_full_state", []), "FF FF FE 04 82 64 08 0F", []),
    (("sync_write_board_state", [1, 2], [5, 6]), "FF FF FE 08 83 50 01 01 05 02 06 17", None),
    (("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 07 01 01 03 02 04 64", None),
    (("sync_write_torque_enable", [1, 2],
      [ns(motor_a=True, motor_b=False), ns(motor_a=False, motor_b=True)]),
     "FF FF FE 0A 83 28 02 01 01 00 02 00 01 45", None),
    (("sync_write_velocity_limit", [1], [ns(motor_a=1.0, motor_b=-1.0)]),
     "FF FF FE 0D 83 0A 08 01 00 00 80 3F 00 00 80 BF 60", None),
    (("sync_write_uq_ud_limit", [1, 2],
      [ns(motor_a=100, motor_b=-100), ns(motor_a=-1, motor_b=256)]),
     "FF FF FE 0E 83 12 04 01 64 00 9C FF 02 FF FF 00 01 59", None),
    # surplus values are converted, not sent
    (("sync_write_velocity_limit", [1, 2], [ns(motor_a=1.0, motor_b=2.0)] * 3),
     "FF FF FE 16 83 0A 08 01 00 00 80 3F 00 00 00 40 02 00 00 80 3F 00 00 00 40 55", None),
    (("sync_write_torque_flux_limit", [1], [ns(motor_a=1.0, motor_b=math.nan)]),
     "FF FF FE 0D 83 0E 08 01 00 00 80 3F 00 00 C0 7F 5C", None),
]


@pytest.mark.parametrize("call, request_hex, result", GROUP_FRAMES, ids=call_id)
def test_group_frames(mirzel, bus, call, request_hex, result):
    assert getattr(mirzel, call[0])(*call[1:]) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_factory_reset_with_a_true_flag_is_not_supported(mirzel, bus):
    for args in [(1,), (1, True, False), (1, False, True)]:
        with pytest.raises(RuntimeError) as excinfo:
            mirzel.factory_reset(*args)
        assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(mirzel, bus)


# ================================================================ per-motor values read

READS = [
    # register, answer bytes, value
    ("torque_enable", "00 02", {"motor_a": False, "motor_b": True}),
    ("torque_enable", "00 05", {"motor_a": False, "motor_b": True}),
    ("torque_enable", "FF 00", {"motor_a": True, "motor_b": False}),
    ("uq_ud_limit", "FF FF 00 80", {"motor_a": -1, "motor_b": -32768}),
    ("uq_ud_limit", "FF 7F 00 01", {"motor_a": 32767, "motor_b": 256}),
    ("model_number", "2C 01", 300),
    ("board_state", "FF", 255),
    ("axis_sensor", "00 00 C0 3F 00 00 00 C0", {"motor_a": 1.5, "motor_b": -2.0}),
    ("velocity_limit", "CD CC CC 3D 00 00 80 7F", {"motor_a": 0.10000000149011612,
                                                   "motor_b": math.inf}),
    ("full_state", "00 00 80 3F 00 00 80 BF", {"position": {"motor_a": 1.0, "motor_b": -1.0}}),
]


@pytest.mark.parametrize("name, data_hex, value", READS, ids=lambda v: v if isinstance(v, str) else None)
def test_reads_decode_per_motor_values(mirzel, bus, name, data_hex, value):
    addr = next(a for n, a, _t, _a in REGISTERS if n == name)
    for dev in (1, 2):
        bus.set_memory(dev, addr, H(data_hex))
    [single] = getattr(mirzel, "read_" + name)(1)
    group = getattr(mirzel, "sync_read_" + name)([1, 2])
    for got in (single, *group):
        assert got == value
        assert repr(got) == repr(value)  # key order and bool/int types as well


def test_nan_and_negative_zero_are_read_as_they_are(mirzel, bus):
    bus.set_memory(1, 90, H("00 00 C0 7F 00 00 00 80"))
    [value] = mirzel.read_axis_sensor(1)
    assert floats_repr(value.values()) == ["nan", "-0.0"]


def test_every_read_builds_new_objects(mirzel, bus):
    bus.set_memory(1, 28, GAIN_BYTES)
    bus.set_memory(2, 28, GAIN_BYTES)
    first, second = mirzel.sync_read_velocity_pid([1, 2])
    pids = [*first.values(), *second.values(), *mirzel.read_velocity_pid(1)[0].values()]
    assert len({id(p) for p in pids}) == 6
    state, again = mirzel.read_full_state(1)[0], mirzel.read_full_state(1)[0]
    assert state == again and state is not again and state["position"] is not again["position"]


# ================================================================ per-motor values written

class HasFloat:
    def __float__(self):
        return 0.25


class HasIndex:
    def __index__(self):
        return -2


class Motors:
    """Fields given by a class attribute and a property."""
    motor_a = 0.5

    @property
    def motor_b(self):
        return 8


WRITES = [
    # register, value, data bytes
    ("velocity_limit", ns(motor_a=1.0, motor_b=-2.0), "00 00 80 3F 00 00 00 C0"),
    ("velocity_limit_max", Motors(), "00 00 00 3F 00 00 00 41"),
    ("torque_flux_limit", ns(motor_a=0.1, motor_b=HasFloat()), "CD CC CC 3D 00 00 80 3E"),
    ("torque_flux_limit_max", ns(motor_a=1e39, motor_b=-0.0), "00 00 80 7F 00 00 00 80"),
    ("velocity_limit", ns(motor_a=math.nan, motor_b=True), "00 00 C0 7F 00 00 80 3F"),
    ("uq_ud_limit", ns(motor_a=-1, motor_b=256), "FF FF 00 01"),
    ("uq_ud_limit", ns(motor_a=-32768, motor_b=32767), "00 80 FF 7F"),
    ("uq_ud_limit", ns(motor_a=HasIndex(), motor_b=True), "FE FF 01 00"),
    ("uq_ud_limit", ns(motor_a=numpy.int16(-3), motor_b=numpy.uint8(200)), "FD FF C8 00"),
    ("torque_enable", ns(motor_a=True, motor_b=False), "01 00"),
    ("torque_enable", ns(motor_a=numpy.bool_(False), motor_b=numpy.True_), "00 01"),
    ("board_state", 255, "FF"),
]


@pytest.mark.parametrize("name, value, data_hex", WRITES,
                         ids=lambda v: v if isinstance(v, str) and " " not in v else None)
def test_writes_encode_per_motor_values(mirzel, bus, name, value, data_hex):
    addr = next(a for n, a, _t, _a in REGISTERS if n == name)
    data = H(data_hex)
    getattr(mirzel, "write_" + name)(1, value)
    getattr(mirzel, "sync_write_" + name)([2, 3], [value, value])
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, bytes([addr]) + data),
        v1_frame(0xFE, SYNC_WRITE, bytes([addr, len(data), 2]) + data + b"\x03" + data),
    ]
    assert bus.memory(3, addr, len(data)) == data


def test_read_dict_goes_back_through_a_namespace(mirzel, bus):
    bus.set_memory(1, 10, struct.pack("<2f", 3.5, -0.125))
    [value] = mirzel.read_velocity_limit(1)
    mirzel.write_torque_flux_limit(2, ns(**value))
    assert mirzel.read_torque_flux_limit(2) == [value]


def test_fields_are_taken_in_order_up_to_the_first_failure(mirzel, bus):
    rec = Recorder(missing="motor_b")
    with pytest.raises(AttributeError, match="^no motor_b$"):
        mirzel.write_velocity_limit(1, rec)
    assert rec.looked_up == ["motor_a", "motor_b"]  # motor_a was converted first
    rec = Recorder(motor_a="x")
    with pytest.raises(TypeError):
        mirzel.sync_write_velocity_limit([1], [rec])
    assert rec.looked_up == ["motor_a"]
    assert_nothing_sent_and_usable(mirzel, bus)


class Raising:
    @property
    def motor_a(self):
        raise ValueError("sensor offline")


@pytest.mark.parametrize("value, error, message", [
    ({"motor_a": 1.0, "motor_b": 2.0}, AttributeError, "'dict' object has no attribute 'motor_a'"),
    (None, AttributeError, "'NoneType' object has no attribute 'motor_a'"),
    (3, AttributeError, "'int' object has no attribute 'motor_a'"),
    (ns(motor_a=1.0), AttributeError, "'types.SimpleNamespace' object has no attribute 'motor_b'"),
    (Raising(), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
])
def test_value_without_its_attributes(mirzel, bus, value, error, message):
    for call in (lambda: mirzel.write_velocity_limit(1, value),
                 lambda: mirzel.sync_write_velocity_limit_max(
                     [1], [ns(motor_a=1.0, motor_b=1.0), value])):
        with pytest.raises(error) as excinfo:
            call()
        assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(mirzel, bus)


FIELD_ERRORS = [
    # register, value, field that fails, its own error
    ("velocity_limit", ns(motor_a="x", motor_b=1.0), "motor_a", TypeError,
     "must be real number, not str"),
    ("torque_flux_limit", ns(motor_a=1.0, motor_b=10**400), "motor_b",
     OverflowError, "int too large to convert to float"),
    ("uq_ud_limit", ns(motor_a=0, motor_b=40000), "motor_b", OverflowError, OUT_OF_RANGE),
    ("uq_ud_limit", ns(motor_a=-32769, motor_b=0), "motor_a", OverflowError, OUT_OF_RANGE),
    ("uq_ud_limit", ns(motor_a=1.5, motor_b=0), "motor_a", TypeError,
     "'float' object cannot be interpreted as an integer"),
    ("uq_ud_limit", ns(motor_a=1, motor_b="2"), "motor_b", TypeError,
     "'str' object cannot be interpreted as an integer"),
    ("torque_enable", ns(motor_a=1, motor_b=0), "motor_a", TypeError,
     "'int' object is not an instance of 'bool'"),
    ("torque_enable", ns(motor_a=True, motor_b=None), "motor_b", TypeError,
     "'None' is not an instance of 'bool'"),
    ("torque_enable", ns(motor_a=True, motor_b=numpy.int8(0)), "motor_b", TypeError,
     "'int8' object is not an instance of 'bool'"),
    ("torque_pid", ns(motor_a=0.5, motor_b=0.5), "motor_a", TypeError,
     "'float' object is not an instance of 'Pid'"),
    ("torque_pid", ns(motor_a=None, motor_b=None), "motor_a", TypeError,
     "'None' is not an instance of 'Pid'"),
]


@pytest.mark.parametrize("name, value, field, cause, cause_message", FIELD_ERRORS,
                         ids=[f"{e[0]}-{e[2]}-{e[1].__dict__[e[2]]!r}"[:40] for e in FIELD_ERRORS])
def test_field_that_does_not_convert(mirzel, bus, name, value, field, cause, cause_message):
    message = f"failed to extract field MotorValue.{field}"
    with pytest.raises(TypeError) as excinfo:
        getattr(mirzel, "write_" + name)(1, value)
    assert excinfo.value.args == ("argument 'value': " + message,)
    assert str(excinfo.value.__cause__) == message
    assert type(excinfo.value.__cause__.__cause__) is cause
    assert str(excinfo.value.__cause__.__cause__) == cause_message
    with pytest.raises(TypeError) as excinfo:
        getattr(mirzel, "sync_write_" + name)([1], [value])
    assert excinfo.value.args == (message,)
    assert type(excinfo.value.__cause__) is cause
    assert str(excinfo.value.__cause__) == cause_message
    assert_nothing_sent_and_usable(mirzel, bus)


@pytest.mark.parametrize("call, error, message", [
    (("write_id", 256, 1), OverflowError, OUT_OF_RANGE),
    (("write_board_state", 1, -1), OverflowError, OUT_OF_RANGE),
    (("write_board_state", 300, "x"), OverflowError, OUT_OF_RANGE),  # id is converted first
    (("write_board_state", 1, 2.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    (("sync_write_board_state", [1, 300], [1, 2]), OverflowError, OUT_OF_RANGE),
    (("sync_write_board_state", [1], [256]), OverflowError, OUT_OF_RANGE),
    (("sync_write_velocity_limit", (1, 2), [ns(motor_a=1.0, motor_b=2.0)]), TypeError,
     "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_write_velocity_limit", [1], (ns(motor_a=1.0, motor_b=2.0),)), TypeError,
     "argument 'values': 'tuple' object is not an instance of 'list'"),
    (("sync_write_velocity_limit", [300], None), TypeError,
     "argument 'values': 'None' is not an instance of 'list'"),
])
def test_plain_argument_errors(mirzel, bus, call, error, message):
    with pytest.raises(error) as excinfo:
        getattr(mirzel, call[0])(*call[1:])
    assert excinfo.value.args == (message,)
    assert_nothing_sent_and_usable(mirzel, bus)


# ================================================================ gain pairs

PAIR_BYTES = [
    pytest.param(GAIN_BYTES, id="counting"),
    pytest.param(H("FF FF 00 80 FF 7F 00 00"), id="signed-extremes"),
    pytest.param(H("00 00 C0 7F 01 00 80 7F"), id="float-nan-patterns"),
]


@pytest.mark.parametrize("data", PAIR_BYTES)
def test_gain_pairs_go_back_unchanged(mirzel, bus, data):
    pair = read_pids(mirzel, bus, data)
    mirzel.write_position_pid(2, ns(**pair))
    mirzel.sync_write_velocity_pid([3], [ns(**pair)])
    assert bus.requests(wait_for=2) == [
        v1_frame(2, WRITE, b"\x20" + data),
        v1_frame(0xFE, SYNC_WRITE, b"\x1c\x08\x03" + data),
    ]
    assert bus.memory(2, 32, 8) == bus.memory(3, 28, 8) == data


def test_gain_pairs_may_change_motor_and_register(mirzel, bus):
    pair = read_pids(mirzel, bus)
    first = pair["motor_a"]
    mirzel.write_torque_pid(1, ns(motor_a=first, motor_b=first))
    mirzel.write_flux_pid(2, ns(motor_a=pair["motor_b"], motor_b=first))
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, H("18 01 02 03 04 01 02 03 04")),
        v1_frame(2, WRITE, H("14 05 06 07 08 01 02 03 04")),
    ]


def test_pid_class_is_an_opaque_token_of_this_model(mirzel, bus):
    pid = read_pids(mirzel, bus)["motor_a"]
    cls = type(pid)
    assert cls.__name__ == cls.__qualname__ == "Pid"
    assert cls.__module__ == "tarvik"
    assert cls.__doc__ == "Wrapper for PID gains."
    assert cls.__bases__ == (object,)
    assert "Pid" not in vars(tarvik) and "Pid" not in tarvik.__all__
    for name in ("first_gain", "second_gain", "motor_a"):
        with pytest.raises(AttributeError):
            getattr(pid, name)
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        class Tuned(cls):
            pass
    assert pid == pid and pid != read_pids(mirzel, bus)["motor_a"]


def foreign_pids(simbus):
    """Pid objects read through the FOC controllers, whose Pid classes are others."""
    found = {}
    for name, cls in (("2d-foc", tarvik.Quorvel2dFocPyController),
                      ("3d-foc", tarvik.Quorvel3dFocPyController)):
        bus = simbus("v1", devices=(1,))
        [found[name]] = cls(bus.path, 1_000_000, TIMEOUT).read_angle_pid(1)
    return found


@pytest.mark.parametrize("model", ["2d-foc", "3d-foc"])
def test_pid_of_another_model_is_refused(mirzel, bus, simbus, model):
    own = read_pids(mirzel, bus)["motor_a"]
    foreign = foreign_pids(simbus)[model]
    assert type(foreign) is not type(own) and type(foreign).__name__ == "Pid"
    reason = "'Pid' object is not an instance of 'Pid'"
    for value, field in ((ns(motor_a=foreign, motor_b=own), "motor_a"),
                         (ns(motor_a=own, motor_b=foreign), "motor_b")):
        message = f"failed to extract field MotorValue.{field}"
        with pytest.raises(TypeError) as excinfo:
            mirzel.write_flux_pid(1, value)
        assert excinfo.value.args == ("argument 'value': " + message,)
        assert str(excinfo.value.__cause__.__cause__) == reason
        with pytest.raises(TypeError) as excinfo:
            mirzel.sync_write_position_pid([1], [ns(motor_a=own, motor_b=own), value])
        assert excinfo.value.args == (message,)
        assert str(excinfo.value.__cause__) == reason
    assert_nothing_sent_and_usable(mirzel, bus)


def test_pid_crosses_boards_and_controllers_of_this_model(mirzel, bus, simbus):
    pair = read_pids(mirzel, bus)
    other_bus = simbus("v1", devices=(5,))
    other = MIRZEL(other_bus.path, 57_600, TIMEOUT)
    other.write_velocity_pid(5, ns(**pair))
    assert other_bus.memory(5, 28, 8) == GAIN_BYTES
    [back] = other.read_velocity_pid(5)
    mirzel.write_flux_pid(3, ns(**back))
    assert bus.memory(3, 20, 8) == GAIN_BYTES


# ======================================================= group writes: length byte, refusals

def test_group_write_refusals_are_internal_failures(mirzel, bus, internal_failure):
    f32 = ns(motor_a=1.0, motor_b=2.0)
    refused = [
        ("sync_write_board_state", [], []),
        ("sync_write_board_state", [], [1]),
        ("sync_write_velocity_limit", [1], []),
        ("sync_write_id", [1] * 126, [1] * 126),             # too long for one packet
        ("sync_write_torque_enable", [1] * 84, [ns(motor_a=True, motor_b=True)] * 84),
        ("sync_write_uq_ud_limit", [1] * 51, [ns(motor_a=1, motor_b=2)] * 51),
        ("sync_write_velocity_limit", [1] * 28, [f32] * 28),
    ]
    for method, ids, values in refused:
        with pytest.raises(internal_failure):
            try:
                getattr(mirzel, method)(ids, values)
            except Exception:  # noqa: BLE001 - an internal failure is no Exception
                pytest.fail(f"{method}({len(ids)} ids, {len(values)} values) raised an Exception")
    assert_nothing_sent_and_usable(mirzel, bus)
    mirzel.write_velocity_limit(1, f32)  # still usable for composite values too
    assert bus.memory(1, 10, 8) == struct.pack("<2f", 1.0, 2.0)


@pytest.mark.parametrize("method, addr, width, pairs, value, size", [
    ("sync_write_board_state", 80, 1, 125, 1, 0xFE),
    ("sync_write_torque_enable", 40, 2, 83, ns(motor_a=True, motor_b=False), 0xFD),
    ("sync_write_uq_ud_limit", 18, 4, 50, ns(motor_a=1, motor_b=2), 0xFE),
    ("sync_write_torque_flux_limit_max", 16, 8, 27, ns(motor_a=1.0, motor_b=2.0), 0xF7),
], ids=lambda v: v if isinstance(v, str) else None)
def test_longest_group_writes_are_sent(mirzel, bus, method, addr, width, pairs, value, size):
    getattr(mirzel, method)([1] * pairs, [value] * pairs)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == size + 4
    assert frame[4:7] == bytes([SYNC_WRITE, addr, width])


def test_group_write_with_fewer_values_than_ids(mirzel, bus):
    # the pairs stop at the shorter list, and L stays the width
    mirzel.sync_write_uq_ud_limit([1, 2, 3], [ns(motor_a=1, motor_b=-1)] * 2)
    assert bus.requests(wait_for=1) == [
        v1_frame(0xFE, SYNC_WRITE, H("12 04 01 01 00 FF FF 02 01 00 FF FF"))]


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("call, dev, params", [
    (("read_axis_sensor", 1), 1, bytes(7)),
    (("read_axis_sensor", 1), 1, bytes(9)),
    (("read_full_state", 1), 1, bytes(12)),
    (("read_torque_enable", 1), 1, bytes(1)),
    (("read_uq_ud_limit", 1), 1, bytes(8)),
    (("read_flux_pid", 1), 1, bytes(4)),
    (("read_board_state", 1), 1, b""),
    (("sync_read_velocity_limit", [1, 2]), 2, bytes(7)),
    (("sync_read_velocity_limit", [1, 2]), 1, bytes(9)),
    (("sync_read_torque_pid", [1, 2]), 2, bytes(16)),
], ids=call_or_length_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(
        mirzel, bus, internal_failure, call, dev, params):
    bus.misbehave(dev, once=True, params=params)
    with pytest.raises(internal_failure):
        getattr(mirzel, call[0])(*call[1:])
    assert getattr(mirzel, call[0])(*call[1:]) is not None  # still usable

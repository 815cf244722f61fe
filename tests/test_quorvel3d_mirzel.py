"""Quorvel3dMirzelPyController on a simulated Dynamixel 1.0 bus.

Besides two u8 registers and one u16, every register holds one value per
motor (MotorValue of f32, i16, bool, u8 or Pid: dicts keyed top/middle/bottom
when read, any object with those attributes when written) or the full state
({"position": MotorValue of f32}). The gain pairs are two 16-bit words held
by the model's own opaque `Pid` class and go back on the wire unchanged.
Several 12-byte registers sit closer together than their width; every method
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
                     methods_of, open_controller, public_names, read_stored)

MIRZEL = tarvik.Quorvel3dMirzelPyController
MOTORS = ("top", "middle", "bottom")

F32, I16, BOOL, U8, PID, STATE = ("MotorValue::<f32>", "MotorValue::<i16>", "MotorValue::<bool>",
                                  "MotorValue::<u8>", "MotorValue::<Pid>", "MotorPositionSpeedLoad")
WIDTH = {"u8": 1, "u16": 2, F32: 12, I16: 6, BOOL: 3, U8: 3, PID: 12, STATE: 12}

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
    ("index_sensor", 99, U8, "R"),
    ("full_state", 100, STATE, "R"),
]

GAIN_BYTES = H("01 02 03 04 05 06 07 08 09 0A 0B 0C")
ANY = object()  # a result the frame table does not compare


def motors(a, b, c):
    return ns(top=a, middle=b, bottom=c)


@pytest.fixture
def bus(simbus):
    return bus_with_ids(simbus, "v1", (1, 2, 3, 4, 5), 7)


@pytest.fixture
def mirzel(bus):
    return open_controller(MIRZEL, bus)


def read_pids(mirzel, bus, data=GAIN_BYTES, dev=1):
    """The dict of three Pids read from `dev` after its flux_pid bytes were
    set to `data`; the bus's request log is cleared afterwards."""
    return read_stored(mirzel, bus, "flux_pid", 20, data, dev)


# ================================================================ the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, access, False) for name, _addr, typ, access in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 71
    assert public_names(MIRZEL) == set(methods)
    assert MIRZEL.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert MIRZEL.__name__ == "Quorvel3dMirzelPyController"
    assert MIRZEL.__module__ == "tarvik"


@pytest.mark.parametrize("name", [
    "write_model_number", "write_current_position", "sync_write_current_torque",  # read-only
    "write_axis_sensor", "write_index_sensor", "sync_write_index_sensor",
    "write_full_state", "sync_write_full_state",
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
    assert MIRZEL.write_velocity_limit.__doc__ == \
        "Write register *$name* (addr: $addr, type: MotorValue::<f32>)"
    assert MIRZEL.sync_write_board_state.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: u8)"
    assert MIRZEL.read_index_sensor.__doc__ is None
    assert MIRZEL.read_index_sensor.__text_signature__ == "($self, id)"


def decoded(typ, data):
    """The Python value a read makes of a register's bytes (Pids excepted)."""
    if typ in ("u8", "u16"):
        return int.from_bytes(data, "little")
    if typ == F32:
        return dict(zip(MOTORS, struct.unpack("<3f", data)))
    if typ == I16:
        return dict(zip(MOTORS, struct.unpack("<3h", data)))
    if typ == U8:
        return dict(zip(MOTORS, data))
    if typ == BOOL:
        return {m: b != 0 for m, b in zip(MOTORS, data)}
    return {"position": decoded(F32, data)}


def test_every_register_uses_its_address_width_and_type(mirzel, bus):
    # A table whose every byte differs, so that a wrong address shows up;
    # floats built of such bytes are ordinary numbers.
    for dev, base in ((1, 0x30), (2, 0x50)):
        bus.set_memory(dev, 0, bytes((base + i) & 0xFF for i in range(112)))
    mem = {dev: bus.memory(dev, 0, 112) for dev in (1, 2)}
    [triple] = mirzel.read_flux_pid(1)
    pid_type = type(triple["top"])
    write_values = {
        "u8": (7, b"\x07"),
        F32: (motors(1.5, -2.0, 0.25), struct.pack("<3f", 1.5, -2.0, 0.25)),
        I16: (motors(-2, 300, 7), struct.pack("<3h", -2, 300, 7)),
        BOOL: (motors(False, True, True), b"\x00\x01\x01"),
        PID: (ns(**triple), mem[1][20:32]),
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
                assert list(value) == list(MOTORS), name
                assert {type(p) for p in value.values()} == {pid_type}, name
            else:
                assert repr(value) == repr(decoded(typ, data)), name  # key order, bool/int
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
    # call, request, answer of the board (None: the simulated one), result
    (("read_flux_pid", 3), "FF FF 03 04 02 14 0C D6", None, ANY),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 34 12 B4", [4660]),
    (("write_id", 1, 2), "FF FF 01 04 03 07 02 EE", None, None),
    (("write_board_state", 3, 0), "FF FF 03 04 03 50 00 A5", None, None),
    (("write_board_state", 3, 0), "FF FF 03 04 03 50 00 A5", "FF FF 03 02 04 F6", None),
    (("write_torque_enable", 1, motors(True, False, True)),
     "FF FF 01 06 03 28 01 00 01 CB", None, None),
    (("write_uq_ud_limit", 1, motors(-1, 0, 1)),
     "FF FF 01 09 03 12 FF FF 00 00 01 00 E1", None, None),
    (("write_velocity_limit", 1, motors(1.0, 1.0, 1.0)),
     "FF FF 01 0F 03 0A 00 00 80 3F 00 00 80 3F 00 00 80 3F A5", None, None),
    (("write_velocity_limit", 1, motors(1, 1, True)),
     "FF FF 01 0F 03 0A 00 00 80 3F 00 00 80 3F 00 00 80 3F A5", None, None),
    (("read_current_position", 1), "FF FF 01 04 02 32 0C BA",
     "FF FF 01 0E 00 00 00 C0 3F 00 00 00 C0 00 00 80 3E 73",
     [{"top": 1.5, "middle": -2.0, "bottom": 0.25}]),
    (("read_full_state", 1), "FF FF 01 04 02 64 0C 88",
     "FF FF 01 0E 00 00 00 C0 3F 00 00 00 C0 00 00 80 3E 73",
     [{"position": {"top": 1.5, "middle": -2.0, "bottom": 0.25}}]),
    (("read_index_sensor", 1), "FF FF 01 04 02 63 03 92", "FF FF 01 05 80 FF 00 80 FA",
     [{"top": 255, "middle": 0, "bottom": 128}]),  # error byte set: the value still counts
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("read_raw_data", 1, 7, 1), "FF FF 01 04 02 07 01 F0", None, [1]),
    (("write_raw_data", 1, 7, [2]), "FF FF 01 04 03 07 02 EE", None, None),
    (("write_raw_data", 1, 80, []), "FF FF 01 03 03 50 A8", None, None),
]


@pytest.mark.parametrize("call, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(mirzel, bus, call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(call[1], once=True, replace=H(answer_hex))
    got = getattr(mirzel, call[0])(*call[1:])
    if result is not ANY:
        assert repr(got) == repr(result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_FRAMES = [
    # call, request, result
    (("sync_read_flux_pid", []), "FF FF FE 04 82 14 0C 5B", []),
    (("sync_read_model_number", []), "FF FF FE 04 82 00 02 79", []),
    (("sync_read_index_sensor", []), "FF FF FE 04 82 63 03 15", []),
    (("sync_read_raw_data", [1, 2], 7, 1), "FF FF FE 06 82 07 01 01 02 6E", [b"\x01", b"\x02"]),
    (("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 07 01 01 03 02 04 64", None),
    (("sync_write_torque_enable", [1, 2],
      [motors(True, False, True), motors(False, False, True)]),
     "FF FF FE 0C 83 28 03 01 01 00 01 02 00 00 01 41", None),
    (("sync_write_uq_ud_limit", [5], [motors(-1, 256, 0)]),
     "FF FF FE 0B 83 12 06 05 FF FF 00 01 00 00 57", None),
    (("sync_write_velocity_limit", [1], [motors(1.0, -2.0, 0.5)]),
     "FF FF FE 11 83 0A 0C 01 00 00 80 3F 00 00 00 C0 00 00 00 3F 98", None),
    # surplus values are converted and packed, not sent
    (("sync_write_velocity_limit", [1], [motors(1.0, -2.0, 0.5), motors(0, 0, 0)]),
     "FF FF FE 11 83 0A 0C 01 00 00 80 3F 00 00 00 C0 00 00 00 3F 98", None),
    (("sync_write_raw_data", [1, 2], 40, [b"\x01\x01\x01", [0, 0, 0]]),
     "FF FF FE 0C 83 28 03 01 01 01 01 02 00 00 00 41", None),
]


@pytest.mark.parametrize("call, request_hex, result", GROUP_FRAMES, ids=call_id)
def test_group_frames(mirzel, bus, call, request_hex, result):
    assert getattr(mirzel, call[0])(*call[1:]) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_read_examples(mirzel, bus):
    bus.set_memory(1, 0, H("34 12"))
    bus.set_memory(2, 0, H("FF FF"))
    assert mirzel.sync_read_model_number([1, 2]) == [4660, 65535]
    bus.set_memory(3, 100, struct.pack("<3f", 0.5, 4.0, -1.0))
    assert mirzel.sync_read_full_state([3]) == [
        {"position": {"top": 0.5, "middle": 4.0, "bottom": -1.0}}]
    bus.set_memory(1, 20, GAIN_BYTES)
    first, second = mirzel.sync_read_flux_pid([1, 2])
    mirzel.write_position_pid(4, ns(**first))  # the first dict is board 1's
    assert bus.memory(4, 32, 12) == GAIN_BYTES
    assert bus.requests(wait_for=4) == [
        H("FF FF FE 06 82 00 02 01 02 74"),
        H("FF FF FE 05 82 64 0C 03 07"),
        H("FF FF FE 06 82 14 0C 01 02 56"),
        v1_frame(4, WRITE, b"\x20" + GAIN_BYTES),
    ]


def test_factory_reset_with_a_true_flag_is_not_supported(mirzel, bus):
    for args in [(1,), (1, True, False), (1, False, True)]:
        with pytest.raises(RuntimeError) as excinfo:
            mirzel.factory_reset(*args)
        assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(mirzel, bus)


# ================================================================ per-motor values read

READS = [
    # register, answer bytes, value
    ("torque_enable", "00 01 02", {"top": False, "middle": True, "bottom": True}),
    ("torque_enable", "00 02 FF", {"top": False, "middle": True, "bottom": True}),
    ("torque_enable", "80 00 00", {"top": True, "middle": False, "bottom": False}),
    ("index_sensor", "00 02 FF", {"top": 0, "middle": 2, "bottom": 255}),
    ("index_sensor", "FF 00 80", {"top": 255, "middle": 0, "bottom": 128}),
    ("uq_ud_limit", "FF FF 00 80 01 00", {"top": -1, "middle": -32768, "bottom": 1}),
    ("uq_ud_limit", "FF 7F 00 01 FE FF", {"top": 32767, "middle": 256, "bottom": -2}),
    ("model_number", "34 12", 4660),
    ("firmware_version", "FF", 255),
    ("axis_sensor", "00 00 C0 3F 00 00 00 C0 00 00 80 3E", {"top": 1.5, "middle": -2.0,
                                                            "bottom": 0.25}),
    ("velocity_limit", "CD CC CC 3D 00 00 80 7F 00 00 80 FF",
     {"top": 0.10000000149011612, "middle": math.inf, "bottom": -math.inf}),
    ("full_state", "00 00 80 3F 00 00 80 BF 00 00 00 00",
     {"position": {"top": 1.0, "middle": -1.0, "bottom": 0.0}}),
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
    bus.set_memory(1, 51, H("00 00 C0 7F 00 00 00 80 01 00 80 FF"))
    [value] = mirzel.read_current_velocity(1)
    assert [repr(v) for v in value.values()] == ["nan", "-0.0", "nan"]


def test_every_read_builds_new_objects(mirzel, bus):
    bus.set_memory(1, 32, GAIN_BYTES)
    bus.set_memory(2, 32, GAIN_BYTES)
    first, second = mirzel.sync_read_position_pid([1, 2])
    again = mirzel.sync_read_position_pid([1, 2])
    pids = [p for d in (first, second, *again) for p in d.values()]
    assert len({id(p) for p in pids}) == 12
    state, other = mirzel.read_full_state(1)[0], mirzel.read_full_state(1)[0]
    assert state == other and state is not other and state["position"] is not other["position"]


# ================================================================ per-motor values written

class HasFloat:
    def __float__(self):
        return 0.25


class HasIndex:
    def __index__(self):
        return -2


class Motors:
    """Fields given by a class attribute, a property and an instance attribute."""
    top = 0.5

    def __init__(self):
        self.bottom = -4

    @property
    def middle(self):
        return 8


WRITES = [
    # register, value, data bytes
    ("velocity_limit", motors(1.0, -2.0, 0.5), "00 00 80 3F 00 00 00 C0 00 00 00 3F"),
    ("velocity_limit_max", Motors(), "00 00 00 3F 00 00 00 41 00 00 80 C0"),
    ("torque_flux_limit", motors(0.1, HasFloat(), numpy.float32(2)),
     "CD CC CC 3D 00 00 80 3E 00 00 00 40"),
    ("torque_flux_limit_max", motors(1e39, -1e39, -0.0), "00 00 80 7F 00 00 80 FF 00 00 00 80"),
    ("velocity_limit", motors(math.nan, True, 3), "00 00 C0 7F 00 00 80 3F 00 00 40 40"),
    ("uq_ud_limit", motors(-1, 256, -32768), "FF FF 00 01 00 80"),
    ("uq_ud_limit", motors(-32768, 32767, 0), "00 80 FF 7F 00 00"),
    ("uq_ud_limit", motors(HasIndex(), True, numpy.int16(-3)), "FE FF 01 00 FD FF"),
    ("torque_enable", motors(True, False, True), "01 00 01"),
    ("torque_enable", motors(numpy.bool_(False), numpy.True_, False), "00 01 00"),
    ("board_state", 255, "FF"),
    ("id", numpy.uint8(9), "09"),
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
    bus.set_memory(1, 10, struct.pack("<3f", 3.5, -0.125, 0.1))
    [value] = mirzel.read_velocity_limit(1)
    mirzel.write_torque_flux_limit(2, ns(**value))
    assert mirzel.read_torque_flux_limit(2) == [value]
    assert bus.memory(2, 14, 12) == bus.memory(1, 10, 12)


def test_fields_are_taken_in_order_up_to_the_first_failure(mirzel, bus):
    rec = Recorder()
    mirzel.write_velocity_limit(1, rec)
    assert rec.looked_up == ["top", "middle", "bottom"]
    bus.clear()
    rec = Recorder(missing="bottom")
    with pytest.raises(AttributeError, match="^no bottom$"):
        mirzel.write_velocity_limit(1, rec)
    assert rec.looked_up == ["top", "middle", "bottom"]
    rec = Recorder(middle="x")
    with pytest.raises(TypeError):
        mirzel.sync_write_velocity_limit([1], [rec])
    assert rec.looked_up == ["top", "middle"]  # bottom is never looked at
    assert_nothing_sent_and_usable(mirzel, bus)


class Raising:
    @property
    def top(self):
        raise ValueError("sensor offline")


@pytest.mark.parametrize("value, error, message", [
    ({"top": 1.0, "middle": 2.0, "bottom": 3.0}, AttributeError,
     "'dict' object has no attribute 'top'"),
    (None, AttributeError, "'NoneType' object has no attribute 'top'"),
    (ns(top=1.0, middle=2.0), AttributeError,
     "'types.SimpleNamespace' object has no attribute 'bottom'"),
    (Raising(), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
])
def test_value_without_its_attributes(mirzel, bus, value, error, message):
    for call in (lambda: mirzel.write_velocity_limit(1, value),
                 lambda: mirzel.sync_write_velocity_limit_max(
                     [1], [motors(1.0, 1.0, 1.0), value])):
        with pytest.raises(error) as excinfo:
            call()
        assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(mirzel, bus)


def test_dict_of_a_group_read_is_refused(mirzel, bus):
    bus.set_memory(1, 20, GAIN_BYTES)
    [read] = mirzel.sync_read_flux_pid([1])
    bus.clear()
    with pytest.raises(AttributeError, match="'dict' object has no attribute 'top'"):
        mirzel.sync_write_flux_pid([1], [read])
    assert_nothing_sent_and_usable(mirzel, bus)
    mirzel.sync_write_flux_pid([2], [ns(**read)])
    assert bus.memory(2, 20, 12) == GAIN_BYTES


FIELD_ERRORS = [
    # register, value, field that fails, its own error
    ("velocity_limit", motors("x", 1.0, 1.0), "top", TypeError, "must be real number, not str"),
    ("torque_flux_limit", motors(1.0, 1.0, 10**400), "bottom",
     OverflowError, "int too large to convert to float"),
    ("uq_ud_limit", motors(40000, 0, 0), "top", OverflowError, OUT_OF_RANGE),
    ("uq_ud_limit", motors(0, -32769, 0), "middle", OverflowError, OUT_OF_RANGE),
    ("uq_ud_limit", motors(1.5, 0, 0), "top", TypeError,
     "'float' object cannot be interpreted as an integer"),
    ("uq_ud_limit", motors(1, 2, "3"), "bottom", TypeError,
     "'str' object cannot be interpreted as an integer"),
    ("torque_enable", motors(1, False, False), "top", TypeError,
     "'int' object is not an instance of 'bool'"),
    ("torque_enable", motors(True, None, False), "middle", TypeError,
     "'None' is not an instance of 'bool'"),
    ("torque_pid", motors(0.5, 0.5, 0.5), "top", TypeError,
     "'float' object is not an instance of 'Pid'"),
    ("position_pid", motors(1, 1, 1), "top", TypeError,
     "'int' object is not an instance of 'Pid'"),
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
    (("write_id", 1, 256), OverflowError, OUT_OF_RANGE),
    (("write_board_state", 300, "x"), OverflowError, OUT_OF_RANGE),  # id is converted first
    (("write_board_state", 1, 2.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    (("sync_write_board_state", [1], [300]), OverflowError, OUT_OF_RANGE),
    (("sync_write_velocity_limit", (1, 2), [motors(1.0, 2.0, 3.0)]), TypeError,
     "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_write_velocity_limit", [1], (motors(1.0, 2.0, 3.0),)), TypeError,
     "argument 'values': 'tuple' object is not an instance of 'list'"),
    # both list checks come before any element
    (("sync_write_velocity_limit", [256], (motors(1.0, 2.0, 3.0),)), TypeError,
     "argument 'values': 'tuple' object is not an instance of 'list'"),
    # ids before values
    (("sync_write_velocity_limit", [256], [motors("x", 2.0, 3.0)]), OverflowError, OUT_OF_RANGE),
    # every value is converted, also those beyond the ids
    (("sync_write_torque_enable", [1], [motors(True, True, True), motors(True, 0, True)]),
     TypeError, "failed to extract field MotorValue.middle"),
])
def test_plain_argument_errors(mirzel, bus, call, error, message):
    with pytest.raises(error) as excinfo:
        getattr(mirzel, call[0])(*call[1:])
    assert excinfo.value.args == (message,)
    assert_nothing_sent_and_usable(mirzel, bus)


# ================================================================ gain pairs

PAIR_BYTES = [
    pytest.param(GAIN_BYTES, id="counting"),
    pytest.param(H("34 12 78 56 00 00 00 00 FF FF 00 80"), id="signed-extremes"),
    pytest.param(H("00 00 C0 7F 01 00 80 7F FF 7F FF FF"), id="float-nan-patterns"),
]


@pytest.mark.parametrize("data", PAIR_BYTES)
def test_gain_pairs_go_back_unchanged(mirzel, bus, data):
    triple = read_pids(mirzel, bus, data)
    mirzel.write_position_pid(2, ns(**triple))
    mirzel.sync_write_velocity_pid([3], [ns(**triple)])
    assert bus.requests(wait_for=2) == [
        v1_frame(2, WRITE, b"\x20" + data),
        v1_frame(0xFE, SYNC_WRITE, b"\x1c\x0c\x03" + data),
    ]
    assert bus.memory(2, 32, 12) == bus.memory(3, 28, 12) == data


def test_worked_pid_write_frames(mirzel, bus):
    # three gain pairs read from different boards, written back as one value
    bus.set_memory(1, 20, H("34 12 78 56"))
    bus.set_memory(2, 24, H("00 00 00 00"))
    bus.set_memory(3, 28, H("FF FF 00 80"))
    top = mirzel.read_flux_pid(1)[0]["top"]
    middle = mirzel.read_torque_pid(2)[0]["top"]
    bottom = mirzel.read_velocity_pid(3)[0]["top"]
    bus.set_memory(5, 32, H("01 00 02 00") * 3)
    same = mirzel.read_position_pid(5)[0]
    bus.clear()
    mirzel.write_flux_pid(2, motors(top, middle, bottom))
    mirzel.sync_write_flux_pid([4], [ns(**same)])
    assert bus.requests(wait_for=2) == [
        H("FF FF 02 0F 03 14 34 12 78 56 00 00 00 00 FF FF 00 80 45"),
        H("FF FF FE 11 83 14 0C 04 01 00 02 00 01 00 02 00 01 00 02 00 40"),
    ]


def test_gain_pairs_may_change_motor_and_register(mirzel, bus):
    triple = read_pids(mirzel, bus)
    top = triple["top"]
    mirzel.write_torque_pid(1, motors(top, top, top))
    mirzel.write_flux_pid(2, motors(triple["bottom"], top, triple["middle"]))
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, H("18") + GAIN_BYTES[:4] * 3),
        v1_frame(2, WRITE, H("14") + GAIN_BYTES[8:] + GAIN_BYTES[:4] + GAIN_BYTES[4:8]),
    ]


def test_pid_class_is_an_opaque_token_of_this_model(mirzel, bus):
    pid = read_pids(mirzel, bus)["top"]
    cls = type(pid)
    assert cls.__name__ == cls.__qualname__ == "Pid"
    assert cls.__module__ == "tarvik"
    assert cls.__doc__ == "Wrapper for PID gains."
    assert cls.__bases__ == (object,)
    assert "Pid" not in vars(tarvik) and "Pid" not in tarvik.__all__
    for name in ("first_gain", "second_gain", "top", "__dict__"):
        with pytest.raises(AttributeError):
            getattr(pid, name)
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        class Tuned(cls):
            pass
    assert pid == pid and pid != read_pids(mirzel, bus)["top"]


def foreign_pids(simbus):
    """Pid objects read through the other quorvel models, whose Pid classes are others."""
    found = {}
    for name, cls, method in (
            ("2d-mirzel", tarvik.Quorvel2dMirzelPyController, "read_flux_pid"),
            ("2d-foc", tarvik.Quorvel2dFocPyController, "read_angle_pid"),
            ("3d-foc", tarvik.Quorvel3dFocPyController, "read_angle_pid")):
        bus = simbus("v1", devices=(1,))
        [value] = getattr(cls(bus.path, 1_000_000, TIMEOUT), method)(1)
        found[name] = value["motor_a"] if isinstance(value, dict) else value
    return found


def test_pid_of_another_model_is_refused(mirzel, bus, simbus):
    own = read_pids(mirzel, bus)["top"]
    reason = "'Pid' object is not an instance of 'Pid'"
    for model, foreign in foreign_pids(simbus).items():
        assert type(foreign) is not type(own) and type(foreign).__name__ == "Pid", model
        for value, field in ((motors(foreign, own, own), "top"),
                             (motors(own, own, foreign), "bottom")):
            message = f"failed to extract field MotorValue.{field}"
            with pytest.raises(TypeError) as excinfo:
                mirzel.write_flux_pid(1, value)
            assert excinfo.value.args == ("argument 'value': " + message,), model
            assert str(excinfo.value.__cause__.__cause__) == reason, model
            with pytest.raises(TypeError) as excinfo:
                mirzel.sync_write_position_pid([1], [motors(own, own, own), value])
            assert excinfo.value.args == (message,), model
            assert str(excinfo.value.__cause__) == reason, model
    assert_nothing_sent_and_usable(mirzel, bus)


def test_this_models_pid_is_refused_by_the_other_models(mirzel, bus, simbus):
    own = read_pids(mirzel, bus)["top"]
    other_bus = simbus("v1", devices=(1,))
    other = tarvik.Quorvel2dMirzelPyController(other_bus.path, 1_000_000, TIMEOUT)
    with pytest.raises(TypeError) as excinfo:
        other.write_flux_pid(1, ns(motor_a=own, motor_b=own))
    assert str(excinfo.value.__cause__.__cause__) == "'Pid' object is not an instance of 'Pid'"
    assert other_bus.requests() == []


def test_pid_crosses_boards_and_controllers_of_this_model(mirzel, bus, simbus):
    triple = read_pids(mirzel, bus)
    other_bus = simbus("v1", devices=(7,))
    other = MIRZEL(other_bus.path, 57_600, TIMEOUT)
    other.write_velocity_pid(7, ns(**triple))
    assert other_bus.memory(7, 28, 12) == GAIN_BYTES
    [back] = other.read_velocity_pid(7)
    mirzel.write_torque_pid(3, ns(**back))
    assert bus.memory(3, 24, 12) == GAIN_BYTES


# ======================================================= group writes: length byte, refusals

def test_group_write_refusals_are_internal_failures(mirzel, bus, internal_failure):
    f32 = motors(1.0, 2.0, 3.0)
    refused = [
        ("sync_write_board_state", [], []),
        ("sync_write_board_state", [], [1]),
        ("sync_write_id", [1], []),
        ("sync_write_velocity_limit", [1], []),
        ("sync_write_id", [1] * 126, [1] * 126),             # too long for one packet
        ("sync_write_torque_enable", [1] * 63, [motors(True, True, True)] * 63),
        ("sync_write_uq_ud_limit", [1] * 36, [motors(1, 2, 3)] * 36),
        ("sync_write_velocity_limit", [1] * 20, [f32] * 20),
        ("sync_write_flux_pid", [1] * 20, [ns(**read_pids(mirzel, bus))] * 20),
    ]
    for method, ids, values in refused:
        with pytest.raises(internal_failure):
            try:
                getattr(mirzel, method)(ids, values)
            except Exception:  # noqa: BLE001 - an internal failure is no Exception
                pytest.fail(f"{method}({len(ids)} ids, {len(values)} values) raised an Exception")
    assert_nothing_sent_and_usable(mirzel, bus)
    mirzel.write_velocity_limit(1, f32)  # still usable for composite values too
    assert bus.memory(1, 10, 12) == struct.pack("<3f", 1.0, 2.0, 3.0)


@pytest.mark.parametrize("method, addr, width, pairs, value, size", [
    ("sync_write_board_state", 80, 1, 125, 1, 0xFE),
    ("sync_write_torque_enable", 40, 3, 62, motors(True, False, True), 0xFC),
    ("sync_write_uq_ud_limit", 18, 6, 35, motors(1, 2, 3), 0xF9),
    ("sync_write_torque_flux_limit_max", 16, 12, 19, motors(1.0, 2.0, 3.0), 0xFB),
], ids=lambda v: v if isinstance(v, str) else None)
def test_longest_group_writes_are_sent(mirzel, bus, method, addr, width, pairs, value, size):
    getattr(mirzel, method)([1] * pairs, [value] * pairs)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == size + 4
    assert frame[4:7] == bytes([SYNC_WRITE, addr, width])


def test_group_write_with_fewer_values_than_ids(mirzel, bus):
    # the pairs stop at the shorter list, and L stays the width
    mirzel.sync_write_uq_ud_limit([1, 2, 3], [motors(1, -1, 2)] * 2)
    assert bus.requests(wait_for=1) == [
        v1_frame(0xFE, SYNC_WRITE, H("12 06 01 01 00 FF FF 02 00 02 01 00 FF FF 02 00"))]


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("call, dev, params", [
    (("read_current_position", 1), 1, bytes(11)),
    (("read_current_position", 1), 1, bytes(13)),
    (("read_current_position", 1), 1, b""),
    (("read_full_state", 1), 1, bytes(8)),
    (("read_index_sensor", 1), 1, bytes(2)),
    (("read_torque_enable", 1), 1, bytes(4)),
    (("read_uq_ud_limit", 1), 1, bytes(4)),
    (("read_flux_pid", 1), 1, bytes(8)),
    (("sync_read_current_position", [1, 2]), 2, bytes(11)),
    (("sync_read_index_sensor", [1, 2]), 1, bytes(4)),
    (("sync_read_torque_pid", [1, 2]), 2, bytes(16)),
], ids=call_or_length_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(
        mirzel, bus, internal_failure, call, dev, params):
    bus.misbehave(dev, once=True, params=params)
    with pytest.raises(internal_failure):
        getattr(mirzel, call[0])(*call[1:])
    assert getattr(mirzel, call[0])(*call[1:]) is not None  # still usable

"""Quorvel2dFocPyController on a simulated Dynamixel 1.0 bus.

The board's values are f32, u8 and u16 numbers passed through unconverted,
plus two composite kinds of 12 bytes: PID gain sets, carried by the opaque
per-model class `Pid` (bit-exact both ways), and IMU vectors, read as dicts
with the keys x, y and z.
"""

import copy
import math
import pickle
import struct

import pytest
import tarvik

from conftest import TIMEOUT
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import (H, assert_nothing_sent_and_usable, assert_signatures_and_docs, doc_type_words, bus_with_ids,
                     call_id, call_or_length_id, encoded, floats_repr, is_pid, methods_of,
                     open_controller, public_names, read_stored)

FOC = tarvik.Quorvel2dFocPyController
WIDTH = {"u8": 1, "u16": 2, "f32": 4, "Pid": 12, "Vec3d": 12}

# name, address, wire type, access
REGISTERS = [
    ("model_number", 0, "u16", "R"),
    ("firmware_version", 6, "u8", "R"),
    ("id", 7, "u8", "RW"),
    ("system_check", 8, "u8", "W"),
    ("voltage_limit", 10, "f32", "RW"),
    ("intensity_limit", 14, "f32", "RW"),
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
    ("angle_velocity_limit", 50, "f32", "RW"),
    ("temperature_limit", 54, "f32", "RW"),
    ("torque_enable", 58, "u8", "RW"),
    ("ring_sensor_goal_position", 59, "f32", "RW"),
    ("center_sensor_goal_position", 63, "f32", "RW"),
    ("sensor_ring_present_position", 67, "f32", "R"),
    ("sensor_center_present_position", 71, "f32", "R"),
    ("motor_a_goal_position", 75, "f32", "RW"),
    ("motor_b_goal_position", 79, "f32", "RW"),
    ("motor_a_present_position", 83, "f32", "R"),
    ("motor_b_present_position", 87, "f32", "R"),
    ("motor_a_present_velocity", 91, "f32", "R"),
    ("motor_b_present_velocity", 95, "f32", "R"),
    ("motor_a_present_load", 99, "f32", "R"),
    ("motor_b_present_load", 103, "f32", "R"),
    ("motor_a_present_temperature", 107, "f32", "R"),
    ("motor_b_present_temperature", 111, "f32", "R"),
    ("imu_acc", 119, "Vec3d", "R"),
    ("imu_acc_x", 119, "f32", "R"),
    ("imu_acc_y", 123, "f32", "R"),
    ("imu_acc_z", 127, "f32", "R"),
    ("imu_gyro", 131, "Vec3d", "R"),
    ("imu_gyro_x", 131, "f32", "R"),
    ("imu_gyro_y", 135, "f32", "R"),
    ("imu_gyro_z", 139, "f32", "R"),
    ("imu_temperature", 143, "f32", "R"),
    ("motor_a_current_phase_u", 143, "f32", "R"),
    ("motor_a_current_phase_v", 147, "f32", "R"),
    ("motor_a_current_phase_w", 151, "f32", "R"),
    ("motor_a_dc_current", 155, "f32", "R"),
    ("debug_float_1", 159, "f32", "RW"),
    ("motors_drivers_states", 159, "u8", "R"),
    ("debug_float_2", 163, "f32", "RW"),
    ("debug_float_3", 167, "f32", "RW"),
]

GAINS = H("00 00 80 3F 00 00 00 3F 00 00 80 3E")  # 1.0, 0.5, 0.25


@pytest.fixture
def bus(simbus):
    return bus_with_ids(simbus, "v1", (1, 2, 3), 7)


@pytest.fixture
def foc(bus):
    return open_controller(FOC, bus)


def read_pid(foc, bus, data, dev=1):
    """A Pid read from `dev` after its velocity_pid bytes were set to `data`;
    the bus's request log is cleared afterwards."""
    return read_stored(foc, bus, "velocity_pid", 18, data, dev)


@pytest.fixture
def pid(foc, bus):
    return read_pid(foc, bus, GAINS)


# ================================================================ the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, access, False) for name, _addr, typ, access in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    public = public_names(FOC)
    assert len(methods) == 153
    assert public == set(methods)


@pytest.mark.parametrize("name", [
    "read_system_check", "sync_read_system_check",      # write-only
    "write_imu_acc_x", "write_model_number",             # read-only plain
    "write_imu_acc", "sync_write_imu_gyro",              # read-only vectors
    "read_raw_voltage_limit", "write_raw_velocity_pid",  # nothing is converted: no raw twins
])
def test_missing_methods_are_plain_missing_attributes(foc, name):
    with pytest.raises(AttributeError):
        getattr(foc, name)


def test_docstrings_name_the_wire_type_and_keep_the_markers():
    methods = expected_methods()
    assert_signatures_and_docs(FOC, methods)
    type_words = doc_type_words(methods)
    assert type_words == {"f32", "u8", "Pid"}  # u16 and Vec3d are read-only
    assert FOC.write_angle_pid.__doc__ == "Write register *$name* (addr: $addr, type: Pid)"
    assert FOC.sync_write_angle_pid.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: Pid)"
    assert FOC.write_voltage_limit.__doc__ == "Write register *$name* (addr: $addr, type: f32)"
    assert FOC.sync_write_torque_enable.__doc__ == \
        "Sync write register *$name* (addr: $addr, type: u8)"


def test_system_check_is_write_only(foc, bus):
    assert {n for n in dir(FOC) if "system_check" in n} == \
        {"write_system_check", "sync_write_system_check"}
    assert foc.write_system_check(1, 0x55) is None
    assert bus.requests(wait_for=1) == [v1_frame(1, WRITE, H("08 55"))]
    assert bus.memory(1, 8, 1) == b"\x55"


def test_every_register_uses_its_address_width_and_type(foc, bus):
    # A table whose every byte differs, so that a wrong address shows up.
    for dev, base in ((1, 0x10), (2, 0x40)):
        bus.set_memory(dev, 0, bytes((base + i) & 0xFF for i in range(176)))
    pid = foc.read_velocity_pid(1)[0]
    mem = {dev: bus.memory(dev, 0, 176) for dev in (1, 2)}
    write_values = {"u8": 7, "f32": 1.5, "Pid": pid}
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
            for dev, value in ((1, single[0]), (1, group[0]), (2, group[1])):
                data = mem[dev][addr:addr + width]
                if typ in ("u8", "u16"):
                    assert value == int.from_bytes(data, "little"), name
                elif typ == "f32":
                    assert floats_repr([value]) == floats_repr(struct.unpack("<f", data)), name
                elif typ == "Vec3d":
                    assert list(value) == ["x", "y", "z"], name
                    assert floats_repr(value.values()) == floats_repr(struct.unpack("<3f", data))
                else:
                    assert type(value) is type(pid), name
        if access != "R":
            bus.clear()
            value = write_values[typ]
            data = mem[1][18:30] if typ == "Pid" else encoded(typ, value)
            # boards 1 and 2 keep their tables for the reads of later rows
            assert getattr(foc, "write_" + name)(3, value) is None
            assert getattr(foc, "sync_write_" + name)([3, 4], [value, value]) is None
            assert bus.requests(wait_for=2) == [
                v1_frame(3, WRITE, bytes([addr]) + data),
                v1_frame(0xFE, SYNC_WRITE, bytes([addr, width, 3]) + data + b"\x04" + data),
            ], name


# ================================================================ worked frames

SINGLE_FRAMES = [
    # call, request, answer of board 1 (None: the simulated one), result
    (("read_voltage_limit", 1), "FF FF 01 04 02 0A 04 EA", "FF FF 01 06 00 00 00 C0 3F F9", [1.5]),
    # the status error byte is never looked at
    (("read_voltage_limit", 1), "FF FF 01 04 02 0A 04 EA", "FF FF 01 06 04 00 00 C0 3F F5", [1.5]),
    (("write_voltage_limit", 1, 1.5), "FF FF 01 07 03 0A 00 00 C0 3F EB",
     "FF FF 01 02 00 FC", None),
    (("write_voltage_limit", 1, 1.5), "FF FF 01 07 03 0A 00 00 C0 3F EB",
     "FF FF 01 02 08 F4", None),
    (("write_voltage_limit", 1, 2), "FF FF 01 07 03 0A 00 00 00 40 AA", None, None),
    (("write_motor_a_goal_position", 1, 1.5), "FF FF 01 07 03 4B 00 00 C0 3F AA", None, None),
    # torque_enable is a plain byte: True is 1, and 2 stays 2
    (("write_torque_enable", 1, True), "FF FF 01 04 03 3A 01 BC", None, None),
    (("write_torque_enable", 1, 2), "FF FF 01 04 03 3A 02 BB", None, None),
    (("read_torque_enable", 1), "FF FF 01 04 02 3A 01 BD", "FF FF 01 03 00 02 F9", [2]),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 0C 04 EA", [1036]),
    (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", "FF FF 01 04 00 01 02 F7", [513]),
    (("read_velocity_pid", 1), "FF FF 01 04 02 12 0C DA", None, is_pid),
    (("read_angle_pid", 1), "FF FF 01 04 02 26 0C C6", None, is_pid),
    (("read_imu_acc", 1), "FF FF 01 04 02 77 0C 75",
     "FF FF 01 0E 00 00 00 80 3F 00 00 00 3F 00 00 80 3E 34", [{"x": 1.0, "y": 0.5, "z": 0.25}]),
    (("read_imu_gyro", 1), "FF FF 01 04 02 83 0C 69", None, [{"x": 0.0, "y": 0.0, "z": 0.0}]),
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("read_raw_data", 1, 7, 1), "FF FF 01 04 02 07 01 F0", None, [1]),
    (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", None, []),
    (("write_raw_data", 1, 7, []), "FF FF 01 03 03 07 F1", None, None),
]


@pytest.mark.parametrize("call, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(foc, bus, call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(1, once=True, replace=H(answer_hex))
    got = getattr(foc, call[0])(*call[1:])
    assert result(got) if callable(result) else got == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_FRAMES = [
    # call, request, result
    (("sync_read_id", [1, 2]), "FF FF FE 06 82 07 01 01 02 6E", [1, 2]),
    (("sync_read_id", []), "FF FF FE 04 82 07 01 73", []),
    (("sync_read_imu_acc", []), "FF FF FE 04 82 77 0C F8", []),
    (("sync_read_velocity_pid", [1, 2]), "FF FF FE 06 82 12 0C 01 02 58", None),
    (("sync_read_raw_data", [], 7, 1), "FF FF FE 04 82 07 01 73", []),
    (("sync_write_voltage_limit", [1, 2], [1.5, -2.0]),
     "FF FF FE 0E 83 0A 04 01 00 00 C0 3F 02 00 00 00 C0 A0", None),
    (("sync_write_torque_enable", [1, 2], [1, 0]), "FF FF FE 08 83 3A 01 01 01 02 00 37", None),
    (("sync_write_id", [1], [5]), "FF FF FE 06 83 07 01 01 05 6A", None),
    (("sync_write_system_check", [1], [0x55]), "FF FF FE 06 83 08 01 01 55 19", None),
    (("sync_write_motor_a_goal_position", [1, 2], [0.5, math.inf]),
     "FF FF FE 0E 83 4B 04 01 00 00 00 3F 02 00 00 80 7F E0", None),
    # surplus values are converted, not sent
    (("sync_write_voltage_limit", [1], [1.5, 2.5]), "FF FF FE 09 83 0A 04 01 00 00 C0 3F 67", None),
    # duplicate ids stay
    (("sync_write_torque_enable", [1, 1], [1, 0]), "FF FF FE 08 83 3A 01 01 01 01 00 38", None),
    (("sync_write_raw_data", [1, 2], 7, [bytes([1]), bytearray([2])]),
     "FF FF FE 08 83 07 01 01 01 02 02 68", None),
]


@pytest.mark.parametrize("call, request_hex, result", GROUP_FRAMES, ids=call_id)
def test_group_frames(foc, bus, call, request_hex, result):
    got = getattr(foc, call[0])(*call[1:])
    if call[0] == "sync_read_velocity_pid":
        assert len(got) == 2 and got[0] is not got[1]
        assert {type(p).__name__ for p in got} == {"Pid"}
    else:
        assert got == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_factory_reset_with_a_true_flag_is_not_supported(foc, bus):
    for args in [(1,), (1, True, False), (1, False, True)]:
        with pytest.raises(RuntimeError) as excinfo:
            foc.factory_reset(*args)
        assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(foc, bus)


def test_pid_written_back_frames(foc, bus, pid):
    assert foc.write_velocity_pid(1, pid) is None
    assert foc.write_angle_pid(1, pid) is None
    assert bus.requests(wait_for=2) == [
        H("FF FF 01 0F 03 12 00 00 80 3F 00 00 00 3F 00 00 80 3E 1E"),
        v1_frame(1, WRITE, b"\x26" + GAINS),
    ]
    assert bus.memory(1, 38, 12) == GAINS


def test_pid_group_write_frame(foc, bus):
    bus.set_memory(1, 18, GAINS)
    bus.set_memory(2, 18, struct.pack("<3f", 2.0, 0.0, -1.0))
    p, q = foc.sync_read_velocity_pid([1, 2])
    bus.clear()
    assert foc.sync_write_velocity_pid([1, 2], [p, q]) is None
    assert bus.requests(wait_for=1) == [H(
        "FF FF FE 1E 83 12 0C 01 00 00 80 3F 00 00 00 3F 00 00 80 3E"
        " 02 00 00 00 40 00 00 00 00 00 00 80 BF 04")]


# ================================================================ composite values

PID_BYTES = [
    pytest.param(GAINS, id="plain"),
    # a quiet NaN with a payload, a signalling NaN, a negative NaN
    pytest.param(H("45 23 C1 7F 01 00 80 7F FF FF FF FF"), id="nan-payloads"),
    pytest.param(H("00 00 00 80 00 00 80 7F 00 00 80 FF"), id="minus-zero-and-infinities"),
    pytest.param(H("01 00 00 00 FF FF 7F 7F 01 00 00 80"), id="subnormal-and-max"),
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


VEC_BYTES = [
    GAINS,
    H("00 00 80 7F 00 00 80 FF 00 00 00 80"),  # inf, -inf, -0.0
    H("00 00 C0 7F CD CC CC 3D 01 00 00 00"),  # nan, 0.1 as f32, smallest subnormal
]


@pytest.mark.parametrize("data", VEC_BYTES, ids=lambda d: d.hex())
def test_vector_reads_give_xyz_dicts(foc, bus, data):
    expected = floats_repr(struct.unpack("<3f", data))
    bus.set_memory(1, 119, data)
    bus.set_memory(2, 131, data)
    [acc] = foc.read_imu_acc(1)
    _, gyro = foc.sync_read_imu_gyro([1, 2])
    for vec in (acc, gyro):
        assert type(vec) is dict
        assert list(vec) == ["x", "y", "z"]
        assert floats_repr(vec.values()) == expected


def test_vector_example_values(foc, bus):
    bus.set_memory(1, 119, GAINS)
    assert foc.read_imu_acc(1) == [{"x": 1.0, "y": 0.5, "z": 0.25}]
    assert foc.sync_read_imu_acc([1]) == [{"x": 1.0, "y": 0.5, "z": 0.25}]
    first, second = foc.read_imu_acc(1), foc.read_imu_acc(1)
    assert first == second and first[0] is not second[0]


# ================================================================ the Pid class

def test_pid_class_is_an_opaque_token(foc, pid):
    cls = type(pid)
    assert cls.__name__ == cls.__qualname__ == "Pid"
    assert cls.__module__ == "tarvik"
    assert cls.__doc__ == "Wrapper for PID gains."
    assert cls.__text_signature__ is None
    assert cls.__bases__ == (object,)
    assert "Pid" not in vars(tarvik) and "Pid" not in tarvik.__all__
    assert repr(pid).startswith("<tarvik.Pid object at 0x")
    with pytest.raises(AttributeError):
        pid.proportional_gain
    with pytest.raises(AttributeError):
        pid.proportional_gain = 2.0
    with pytest.raises(TypeError):
        class Tuned(cls):
            pass
    # No way to make one outside a read.
    for forge in (lambda: cls(), lambda: cls(1.0, 0.5, 0.25), lambda: object.__new__(cls),
                  lambda: pickle.dumps(pid), lambda: copy.copy(pid), lambda: copy.deepcopy(pid)):
        with pytest.raises(TypeError):
            forge()


def test_every_read_makes_new_pid_objects(foc, bus):
    bus.set_memory(1, 18, GAINS)
    bus.set_memory(1, 38, GAINS)
    a, b = foc.read_velocity_pid(1)[0], foc.read_velocity_pid(1)[0]
    c, d = foc.sync_read_velocity_pid([1, 1])
    e = foc.read_angle_pid(1)[0]
    pids = [a, b, c, d, e]
    assert len({id(p) for p in pids}) == 5
    assert a != b and a == a and hash(a) == hash(a)
    assert len(set(pids)) == 5
    assert {type(p) for p in pids} == {type(a)}  # one class per model


def test_pid_crosses_registers_boards_and_controllers(foc, bus, simbus):
    data = H("11 22 33 44 55 66 77 88 99 AA BB CC")
    pid = read_pid(foc, bus, data, dev=1)
    other_bus = simbus("v1", devices=(5,))
    other = FOC(other_bus.path, 57_600, TIMEOUT)
    other.write_angle_pid(5, pid)
    other.write_velocity_pid(5, pid)
    assert other_bus.memory(5, 18, 32) == data + bytes(8) + data  # velocity_pid .. angle_pid
    # and a Pid of the other controller comes back to the first
    [back] = other.read_angle_pid(5)
    assert type(back) is type(pid)
    foc.write_angle_pid(3, back)
    assert bus.memory(3, 38, 12) == data


class Pid:
    """Stands in for the Pid class of another model: same name, another type."""


class Gains:
    proportional_gain, integral_gain, derivative_gain = 1.0, 0.5, 0.25


@pytest.mark.parametrize("make, reason", [
    (lambda pid: {"proportional_gain": 1.0, "integral_gain": 0.5, "derivative_gain": 0.25},
     "'dict' object is not an instance of 'Pid'"),
    (lambda pid: (1.0, 0.5, 0.25), "'tuple' object is not an instance of 'Pid'"),
    (lambda pid: None, "'None' is not an instance of 'Pid'"),
    (lambda pid: 3, "'int' object is not an instance of 'Pid'"),
    (lambda pid: GAINS, "'bytes' object is not an instance of 'Pid'"),
    (lambda pid: Gains(), "'Gains' object is not an instance of 'Pid'"),  # attributes don't count
    (lambda pid: type(pid), "'type' object is not an instance of 'Pid'"),  # the class itself
    (lambda pid: Pid(), "'Pid' object is not an instance of 'Pid'"),  # another model's Pid
])
def test_pid_values_refused(foc, bus, pid, make, reason):
    bad = make(pid)
    for method in ("write_velocity_pid", "write_angle_pid"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)(1, bad)
        assert excinfo.value.args == ("argument 'value': " + reason,)
    for method in ("sync_write_velocity_pid", "sync_write_angle_pid"):
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)([1, 2], [pid, bad])  # a bad surplus item as well
        assert excinfo.value.args == (reason,)
        with pytest.raises(TypeError) as excinfo:
            getattr(foc, method)([1], [pid, bad])
        assert excinfo.value.args == (reason,)
    assert_nothing_sent_and_usable(foc, bus)


# ================================================================ f32 values

class FloatSub(float):
    pass


class HasFloat:
    def __float__(self):
        return 0.25


class HasIndex:
    def __index__(self):
        return 3


F32_WRITES = [
    (1.5, "00 00 C0 3F"),
    (0.1, "CD CC CC 3D"),
    (-2.0, "00 00 00 C0"),
    (2, "00 00 00 40"),
    (True, "00 00 80 3F"),
    (2**24 + 1, "00 00 80 4B"),           # nearest single is 2**24
    (1 + 2**-24, "00 00 80 3F"),          # tie: to the even neighbour, 1.0
    (1 + 3 * 2**-24, "02 00 80 3F"),      # tie: to the even neighbour above
    (1e39, "00 00 80 7F"),                # beyond the f32 range: infinity, no error
    (-1e39, "00 00 80 FF"),
    (math.inf, "00 00 80 7F"),
    (math.nan, "00 00 C0 7F"),
    (-math.nan, "00 00 C0 FF"),
    (1e-46, "00 00 00 00"),               # below the smallest subnormal: zero
    (-1e-46, "00 00 00 80"),
    (-0.0, "00 00 00 80"),
    (1e-45, "01 00 00 00"),               # rounds to the smallest subnormal
    (FloatSub(0.5), "00 00 00 3F"),
    (HasFloat(), "00 00 80 3E"),
    (HasIndex(), "00 00 40 40"),
]


@pytest.mark.parametrize("value, data_hex", F32_WRITES, ids=lambda v: repr(v)[:20])
@pytest.mark.parametrize("group", [False, True], ids=["write", "sync_write"])
def test_f32_narrowing_without_range_check(foc, bus, value, data_hex, group):
    data = H(data_hex)
    if group:
        assert foc.sync_write_voltage_limit([1], [value]) is None
        expected = v1_frame(0xFE, SYNC_WRITE, b"\x0a\x04\x01" + data)
    else:
        assert foc.write_voltage_limit(1, value) is None
        expected = v1_frame(1, WRITE, b"\x0a" + data)
    assert bus.requests(wait_for=1) == [expected]
    assert bus.memory(1, 10, 4) == data


@pytest.mark.parametrize("data_hex, value", [
    ("00 00 80 3F", 1.0),
    ("CD CC CC 3D", 0.10000000149011612),
    ("00 00 80 7F", math.inf),
    ("00 00 80 FF", -math.inf),
    ("00 00 C0 7F", math.nan),
    ("01 00 C0 FF", math.nan),
    ("00 00 00 80", -0.0),
    ("01 00 00 00", 1.401298464324817e-45),
    ("FF FF 7F 7F", 3.4028234663852886e+38),
])
def test_f32_reads_widen_exactly(foc, bus, data_hex, value):
    bus.set_memory(1, 10, H(data_hex))
    bus.set_memory(2, 10, H(data_hex))
    assert floats_repr(foc.read_voltage_limit(1)) == floats_repr([value])
    assert floats_repr(foc.sync_read_voltage_limit([2, 1])) == floats_repr([value, value])


@pytest.mark.parametrize("value, error, reason", [
    ("1.5", TypeError, "must be real number, not str"),
    (None, TypeError, "must be real number, not NoneType"),
    (10**400, OverflowError, "int too large to convert to float"),
])
def test_f32_conversion_errors(foc, bus, value, error, reason):
    prefixed = "argument 'value': " + reason if error is TypeError else reason
    with pytest.raises(error) as excinfo:
        foc.write_voltage_limit(1, value)
    assert excinfo.value.args == (prefixed,)
    with pytest.raises(error) as excinfo:
        foc.sync_write_debug_float_3([1], [1.0, value])
    assert excinfo.value.args == (reason,)
    assert_nothing_sent_and_usable(foc, bus)


# ================================================================ registers that share bytes

def test_registers_of_the_same_span_send_identical_requests(foc, bus):
    bus.set_memory(1, 143, struct.pack("<f", 36.5))
    bus.set_memory(2, 143, struct.pack("<f", -3.25))
    assert foc.read_imu_temperature(1) == foc.read_motor_a_current_phase_u(1) == [36.5]
    assert foc.sync_read_imu_temperature([1, 2]) == \
        foc.sync_read_motor_a_current_phase_u([1, 2]) == [36.5, -3.25]
    frames = bus.requests(wait_for=4)
    assert frames[0] == frames[1] == v1_frame(1, READ, bytes([143, 4]))
    assert frames[2] == frames[3] == v1_frame(0xFE, SYNC_READ, bytes([143, 4, 1, 2]))


def test_byte_register_inside_a_float_register(foc, bus):
    value = struct.unpack("<f", H("2A 00 80 3F"))[0]
    foc.write_debug_float_1(1, value)
    foc.sync_write_debug_float_1([2], [value])
    assert bus.memory(1, 159, 4) == bus.memory(2, 159, 4) == H("2A 00 80 3F")
    bus.clear()
    assert foc.read_motors_drivers_states(1) == [0x2A]
    assert foc.read_debug_float_1(1) == [value]
    assert foc.sync_read_motors_drivers_states([1, 2]) == [0x2A, 0x2A]
    assert foc.sync_read_debug_float_1([1, 2]) == [value, value]
    assert bus.requests(wait_for=4) == [
        v1_frame(1, READ, bytes([159, 1])),
        v1_frame(1, READ, bytes([159, 4])),
        v1_frame(0xFE, SYNC_READ, bytes([159, 1, 1, 2])),
        v1_frame(0xFE, SYNC_READ, bytes([159, 4, 1, 2])),
    ]


def test_gain_registers_are_the_fields_of_the_pid(foc, bus):
    foc.write_velocity_p_gain(1, 2.0)
    foc.sync_write_velocity_i_gain([1], [0.5])
    foc.write_velocity_d_gain(1, -1.0)
    assert bus.memory(1, 18, 12) == struct.pack("<3f", 2.0, 0.5, -1.0)
    [pid] = foc.read_velocity_pid(1)
    foc.write_angle_pid(2, pid)
    assert [foc.read_angle_p_gain(2), foc.read_angle_i_gain(2), foc.read_angle_d_gain(2)] == \
        [[2.0], [0.5], [-1.0]]


def test_vector_is_its_three_plain_registers(foc, bus):
    bus.set_memory(1, 119, struct.pack("<6f", 0.5, -9.75, 1e-3, 0.125, 2.5, -0.0))
    [acc] = foc.read_imu_acc(1)
    [gyro] = foc.read_imu_gyro(1)
    assert acc == {"x": foc.read_imu_acc_x(1)[0], "y": foc.read_imu_acc_y(1)[0],
                   "z": foc.read_imu_acc_z(1)[0]}
    assert floats_repr(gyro.values()) == floats_repr(
        [foc.read_imu_gyro_x(1)[0], foc.read_imu_gyro_y(1)[0], foc.read_imu_gyro_z(1)[0]])


# ======================================================= group writes: length byte, refusals

def test_group_write_refusals_are_internal_failures(foc, bus, pid, internal_failure):
    refused = [
        ("sync_write_torque_enable", [1], []),
        ("sync_write_torque_enable", [], []),
        ("sync_write_torque_enable", [], [1]),
        ("sync_write_velocity_pid", [], [pid]),
        ("sync_write_angle_pid", [1], []),
        ("sync_write_torque_enable", [1] * 126, [1] * 126),   # too long for one packet
        ("sync_write_voltage_limit", [1] * 51, [1.0] * 51),
        ("sync_write_velocity_pid", [1] * 20, [pid] * 20),
    ]
    for method, ids, values in refused:
        with pytest.raises(internal_failure) as excinfo:
            try:
                getattr(foc, method)(ids, values)
            except Exception:  # noqa: BLE001 - an internal failure is no Exception
                pytest.fail(f"{method}({len(ids)} ids, {len(values)} values) raised an Exception")
        assert isinstance(excinfo.value, BaseException), method
    assert internal_failure.__name__ == "InternalFailure"
    assert internal_failure.__bases__ == (BaseException,)
    assert_nothing_sent_and_usable(foc, bus)
    foc.write_velocity_pid(1, pid)  # still usable for composite values too
    assert bus.memory(1, 18, 12) == GAINS


@pytest.mark.parametrize("method, addr, pairs, length_byte, size", [
    ("sync_write_torque_enable", 58, 125, 1, 0xFE),
    ("sync_write_voltage_limit", 10, 50, 4, 0xFE),
    ("sync_write_velocity_pid", 18, 19, 12, 0xFB),
])
def test_longest_group_writes_are_sent(foc, bus, pid, method, addr, pairs, length_byte, size):
    value = {1: 1, 4: 1.5, 12: pid}[length_byte]
    getattr(foc, method)([1] * pairs, [value] * pairs)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == size + 4
    assert frame[4:7] == bytes([SYNC_WRITE, addr, length_byte])


@pytest.mark.parametrize("method, ids, values, params_hex", [
    # fewer values than ids: the pairs stop at the shorter list, L stays the width
    ("sync_write_id", [1, 2, 3], [4, 5], "07 01 01 04 02 05"),
    ("sync_write_voltage_limit", [1, 2], [1.5], "0A 04 01 00 00 C0 3F"),
    ("sync_write_velocity_pid", [1] * 13, ["pid"], "12 0C 01" + GAINS.hex()),
])
def test_group_write_with_fewer_values_than_ids(foc, bus, pid, method, ids, values, params_hex):
    values = [pid if v == "pid" else v for v in values]
    getattr(foc, method)(ids, values)
    assert bus.requests(wait_for=1) == [v1_frame(0xFE, SYNC_WRITE, H(params_hex))]


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("call, dev, params", [
    (("read_imu_acc", 1), 1, bytes(11)),
    (("read_imu_acc", 1), 1, bytes(13)),
    (("read_velocity_pid", 1), 1, bytes(11)),
    (("read_angle_pid", 1), 1, bytes(4)),
    (("read_voltage_limit", 1), 1, b""),
    (("sync_read_imu_gyro", [1, 2]), 2, bytes(13)),
    (("sync_read_velocity_pid", [1, 2]), 1, b""),
    (("sync_read_voltage_limit", [1, 2]), 1, H("34 12")),
], ids=call_or_length_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(
        foc, bus, internal_failure, call, dev, params):
    bus.misbehave(dev, once=True, params=params)
    with pytest.raises(internal_failure):
        getattr(foc, call[0])(*call[1:])
    bus.set_memory(1, 119, GAINS)
    assert foc.read_imu_acc(1) == [{"x": 1.0, "y": 0.5, "z": 0.25}]  # still usable
    assert getattr(foc, call[0])(*call[1:]) is not None


def test_two_byte_answer_fits_the_u16_register(foc, bus):
    bus.misbehave(1, once=True, params=H("34 12"))
    assert foc.sync_read_model_number([1, 2]) == [4660, 0]

"""Quorvel2dFocPyController on a simulated Dynamixel 1.0 bus.

The board's values are f32, u8 and u16 numbers passed through unconverted,
plus two composite kinds of 12 bytes: PID gain sets, carried by the opaque
per-model class `Pid` (bit-exact both ways), and IMU vectors, read as dicts
with the keys x, y and z. The checks it shares with the other quorvel boards
are in test_quorvel_boards.py.
"""

import math
import struct

import pytest

from quorvel_boards import FOC2D, GAINS, bus, ctrl, gain  # noqa: F401 - fixtures
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import H, assert_nothing_sent_and_usable, floats_repr


@pytest.fixture
def board():
    return FOC2D


# ================================================================ plain and composite registers

def test_system_check_is_write_only(ctrl, bus):
    assert {n for n in dir(FOC2D.cls) if "system_check" in n} == \
        {"write_system_check", "sync_write_system_check"}
    assert ctrl.write_system_check(1, 0x55) is None
    assert bus.requests(wait_for=1) == [v1_frame(1, WRITE, H("08 55"))]
    assert bus.memory(1, 8, 1) == b"\x55"


def test_pid_written_back_frames(ctrl, bus, gain):
    assert ctrl.write_velocity_pid(1, gain) is None
    assert ctrl.write_angle_pid(1, gain) is None
    assert bus.requests(wait_for=2) == [
        H("FF FF 01 0F 03 12 00 00 80 3F 00 00 00 3F 00 00 80 3E 1E"),
        v1_frame(1, WRITE, b"\x26" + GAINS),
    ]
    assert bus.memory(1, 38, 12) == GAINS


def test_vector_example_values(ctrl, bus):
    bus.set_memory(1, 119, GAINS)
    assert ctrl.read_imu_acc(1) == [{"x": 1.0, "y": 0.5, "z": 0.25}]
    assert ctrl.sync_read_imu_acc([1]) == [{"x": 1.0, "y": 0.5, "z": 0.25}]
    first, second = ctrl.read_imu_acc(1), ctrl.read_imu_acc(1)
    assert first == second and first[0] is not second[0]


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
def test_f32_narrowing_without_range_check(ctrl, bus, value, data_hex, group):
    data = H(data_hex)
    if group:
        assert ctrl.sync_write_voltage_limit([1], [value]) is None
        expected = v1_frame(0xFE, SYNC_WRITE, b"\x0a\x04\x01" + data)
    else:
        assert ctrl.write_voltage_limit(1, value) is None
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
def test_f32_reads_widen_exactly(ctrl, bus, data_hex, value):
    bus.set_memory(1, 10, H(data_hex))
    bus.set_memory(2, 10, H(data_hex))
    assert floats_repr(ctrl.read_voltage_limit(1)) == floats_repr([value])
    assert floats_repr(ctrl.sync_read_voltage_limit([2, 1])) == floats_repr([value, value])


@pytest.mark.parametrize("value, error, reason", [
    ("1.5", TypeError, "must be real number, not str"),
    (None, TypeError, "must be real number, not NoneType"),
    (10**400, OverflowError, "int too large to convert to float"),
])
def test_f32_conversion_errors(ctrl, bus, value, error, reason):
    prefixed = "argument 'value': " + reason if error is TypeError else reason
    with pytest.raises(error) as excinfo:
        ctrl.write_voltage_limit(1, value)
    assert excinfo.value.args == (prefixed,)
    with pytest.raises(error) as excinfo:
        ctrl.sync_write_debug_float_3([1], [1.0, value])
    assert excinfo.value.args == (reason,)
    assert_nothing_sent_and_usable(ctrl, bus)


# ================================================================ registers that share bytes

def test_registers_of_the_same_span_send_identical_requests(ctrl, bus):
    bus.set_memory(1, 143, struct.pack("<f", 36.5))
    bus.set_memory(2, 143, struct.pack("<f", -3.25))
    assert ctrl.read_imu_temperature(1) == ctrl.read_motor_a_current_phase_u(1) == [36.5]
    assert ctrl.sync_read_imu_temperature([1, 2]) == \
        ctrl.sync_read_motor_a_current_phase_u([1, 2]) == [36.5, -3.25]
    frames = bus.requests(wait_for=4)
    assert frames[0] == frames[1] == v1_frame(1, READ, bytes([143, 4]))
    assert frames[2] == frames[3] == v1_frame(0xFE, SYNC_READ, bytes([143, 4, 1, 2]))


def test_byte_register_inside_a_float_register(ctrl, bus):
    value = struct.unpack("<f", H("2A 00 80 3F"))[0]
    ctrl.write_debug_float_1(1, value)
    ctrl.sync_write_debug_float_1([2], [value])
    assert bus.memory(1, 159, 4) == bus.memory(2, 159, 4) == H("2A 00 80 3F")
    bus.clear()
    assert ctrl.read_motors_drivers_states(1) == [0x2A]
    assert ctrl.read_debug_float_1(1) == [value]
    assert ctrl.sync_read_motors_drivers_states([1, 2]) == [0x2A, 0x2A]
    assert ctrl.sync_read_debug_float_1([1, 2]) == [value, value]
    assert bus.requests(wait_for=4) == [
        v1_frame(1, READ, bytes([159, 1])),
        v1_frame(1, READ, bytes([159, 4])),
        v1_frame(0xFE, SYNC_READ, bytes([159, 1, 1, 2])),
        v1_frame(0xFE, SYNC_READ, bytes([159, 4, 1, 2])),
    ]


def test_vector_is_its_three_plain_registers(ctrl, bus):
    bus.set_memory(1, 119, struct.pack("<6f", 0.5, -9.75, 1e-3, 0.125, 2.5, -0.0))
    [acc] = ctrl.read_imu_acc(1)
    [gyro] = ctrl.read_imu_gyro(1)
    assert acc == {"x": ctrl.read_imu_acc_x(1)[0], "y": ctrl.read_imu_acc_y(1)[0],
                   "z": ctrl.read_imu_acc_z(1)[0]}
    assert floats_repr(gyro.values()) == floats_repr(
        [ctrl.read_imu_gyro_x(1)[0], ctrl.read_imu_gyro_y(1)[0], ctrl.read_imu_gyro_z(1)[0]])


def test_two_byte_answer_fits_the_u16_register(ctrl, bus):
    bus.misbehave(1, once=True, params=H("34 12"))
    assert ctrl.sync_read_model_number([1, 2]) == [4660, 0]

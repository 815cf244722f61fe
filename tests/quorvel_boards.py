"""The four quorvel boards as data, for the checks they share.

Every board speaks Dynamixel 1.0 and passes its values through unconverted;
they differ in register layout, in their composite values (gain sets,
vectors, per-disk and per-motor values) and in the worked frames and edge
cases each one is checked with. `BOARDS` lists them; the checks themselves
are in test_quorvel_boards.py, the checks of one board only in its own file.
"""

import math
import struct
from dataclasses import dataclass, field
from types import SimpleNamespace as ns

import numpy
import pytest
import tarvik

from conftest import TIMEOUT
from support import OUT_OF_RANGE, H, bus_with_ids, is_pid, open_controller

GAIN = "gain"  # in a table: stands for a gain-set value read from the board


@dataclass(frozen=True)
class Kind:
    """How the values of a register type lie in its bytes."""

    fmt: str          # struct format of the bytes
    keys: tuple = ()  # the keys of the dict a read gives; none: a plain number
    pid: bool = False  # gain sets: opaque Pid objects, not numbers
    wrap: str = ""    # the key of an outer dict around the keyed one

    @property
    def width(self):
        return struct.calcsize(self.fmt)

    def decoded(self, data):
        """The value a read gives for `data` (not for gain sets)."""
        values = struct.unpack(self.fmt, data)
        if not self.keys:
            return values[0]
        value = dict(zip(self.keys, values))
        return {self.wrap: value} if self.wrap else value

    def sample(self, fields):
        """A value to write made of `fields`, and the bytes it is sent as."""
        value = ns(**dict(zip(self.keys, fields))) if self.keys else fields[0]
        return value, struct.pack(self.fmt, *fields)


@dataclass(frozen=True, repr=False)
class Board:
    name: str
    cls: type
    registers: list        # (name, address, type word, access "R", "W" or "RW")
    kinds: dict            # type word -> Kind
    motors: tuple          # the keys of a per-motor value; () for boards without
    devices: tuple         # the simulated servos; each holds its id at address 7
    memory: int            # bytes of the register table
    bases: tuple           # first byte of servo 1's and servo 2's table in the layout check
    method_count: int
    missing: list          # names that are no methods
    doc_words: set         # the type words the docstrings name
    doc_examples: list     # (method, text signature, docstring)
    write_samples: dict    # type word -> fields of a value for the layout check
    gains: bytes           # the bytes a gain-set value is read from
    gain_source: tuple     # (register, address) gain-set values are read from
    gain_back: tuple       # ((register, address) of a single write, the same of a group write)
    gain_bytes: list       # pytest.params of bytes that must go back as they came
    crossing: tuple        # (bytes, other servo, registers written there, register read back there,
                           #  register written back here): gain sets on another controller
    single_frames: list    # (call, request, answer of the servo or None, result or a check of it)
    group_frames: list     # (call, request, result or a check of it)
    refused: list          # (method, ids, values): group writes that are internal failures
    composite_write: tuple  # (register, address, value, bytes): a composite write that works
    composite_read: tuple  # (register, address, bytes, value): a composite read that works
    longest: list          # (method, address, width, pairs, value, frame size byte)
    fewer: list            # (method, ids, values, parameter bytes): fewer values than ids
    wrong_length: list     # (call, servo that answers wrongly, the answer's parameters)
    extra: dict = field(default_factory=dict)  # data of checks only some boards have

    def __repr__(self):
        return f"<{self.name} board>"

    def read_gains(self, ctrl, bus, data=None, dev=1):
        """The gain-set value read from `dev` after the bytes of `gain_source`
        were set to `data` (default `gains`); the request log is cleared."""
        name, addr = self.gain_source
        bus.set_memory(dev, addr, self.gains if data is None else data)
        [value] = getattr(ctrl, "read_" + name)(dev)
        bus.clear()
        return value

    def writable(self, value):
        """A gain-set value as read, made fit to be written."""
        return ns(**value) if self.motors else value

    def pids(self, value):
        """The Pid objects of a gain-set value."""
        return list(value.values()) if self.motors else [value]

    def address(self, name):
        return next(addr for reg, addr, _typ, _access in self.registers if reg == name)


# Fixtures for the tests of a board; a test module imports them and has a
# `board` (a fixture or a parameter).

@pytest.fixture
def bus(simbus, board):
    """The board's servos on a simulated bus, each holding its own id."""
    return bus_with_ids(simbus, "v1", board.devices, 7)


@pytest.fixture
def ctrl(bus, board):
    """The board's controller on `bus`."""
    return open_controller(board.cls, bus)


@pytest.fixture
def gain(ctrl, bus, board):
    """A gain-set value read from the board's `gains`, fit to be written."""
    return board.writable(board.read_gains(ctrl, bus))


def pids_of_models(simbus):
    """A Pid object of every model, read on a bus of its own."""
    found = {}
    for name, cls, method in (("2d-foc", tarvik.Quorvel2dFocPyController, "read_angle_pid"),
                              ("3d-foc", tarvik.Quorvel3dFocPyController, "read_angle_pid"),
                              ("2d-mirzel", tarvik.Quorvel2dMirzelPyController, "read_flux_pid"),
                              ("3d-mirzel", tarvik.Quorvel3dMirzelPyController, "read_flux_pid")):
        bus = simbus("v1", devices=(1,))
        [value] = getattr(cls(bus.path, 1_000_000, TIMEOUT), method)(1)
        found[name] = next(iter(value.values())) if isinstance(value, dict) else value
    return found


def pid_list(count):
    """A check of a group read: `count` distinct Pid objects."""
    return lambda got: (len(got) == count and len({id(p) for p in got}) == count
                        and {type(p).__name__ for p in got} == {"Pid"})


def motor_pids(keys):
    """A check of a single read: one dict of Pids keyed by `keys`."""
    return lambda got: (len(got) == 1 and tuple(got[0]) == keys
                        and {type(p).__name__ for p in got[0].values()} == {"Pid"})


class HasFloat:
    def __float__(self):
        return 0.25


class HasIndex:
    def __index__(self):
        return -2


class Pid:
    """Stands in for a Pid class of Python's: same name, another type."""


class Gains:
    proportional_gain, integral_gain, derivative_gain = 1.0, 0.5, 0.25


class Raising:
    """Its first field's lookup fails with an error of its own."""

    def __init__(self, first):
        self.first = first

    def __getattr__(self, name):
        if name == self.first:
            raise ValueError("sensor offline")
        raise AttributeError(name)


SCALARS = {"u8": Kind("<B"), "u16": Kind("<H"), "f32": Kind("<f")}
GAINS = H("00 00 80 3F 00 00 00 3F 00 00 80 3E")  # 1.0, 0.5, 0.25 as f32
PID_BYTES = [
    ("plain", GAINS),
    # a quiet NaN with a payload, a signalling NaN, a negative NaN
    ("nan-payloads", H("45 23 C1 7F 01 00 80 7F FF FF FF FF")),
    ("minus-zero-and-infinities", H("00 00 00 80 00 00 80 7F 00 00 80 FF")),
    ("subnormal-and-max", H("01 00 00 00 FF FF 7F 7F 01 00 00 80")),
    ("arbitrary", bytes(range(0xA0, 0xAC))),
]
ODD_TRIPLES = [  # three f32 values each
    H("00 00 80 7F 00 00 80 FF 00 00 00 80"),  # inf, -inf, -0.0
    H("00 00 C0 7F CD CC CC 3D 01 00 00 00"),  # nan, 0.1 as f32, smallest subnormal
]
CROSSING = H("11 22 33 44 55 66 77 88 99 AA BB CC")


# ================================================================ 2d foc

def foc_registers(extra):
    """The register table of a foc board: the rows both have, and `extra`
    (name, address, type word, access) rows, in address order."""
    rows = [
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
        ("angle_velocity_limit", 50, "f32", "RW"),
        ("torque_enable", 58, "u8", "RW"),
    ]
    return sorted(rows + extra, key=lambda row: row[1])


XYZ = ("x", "y", "z")

FOC2D = Board(
    name="2d-foc",
    cls=tarvik.Quorvel2dFocPyController,
    registers=foc_registers([
        ("intensity_limit", 14, "f32", "RW"),
        ("temperature_limit", 54, "f32", "RW"),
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
    ]),
    kinds={**SCALARS, "Pid": Kind("<12s", pid=True), "Vec3d": Kind("<3f", XYZ)},
    motors=(),
    devices=(1, 2, 3),
    memory=176,
    bases=(0x10, 0x40),
    method_count=153,
    missing=[
        "read_system_check", "sync_read_system_check",      # write-only
        "write_imu_acc_x", "write_model_number",             # read-only plain
        "write_imu_acc", "sync_write_imu_gyro",              # read-only vectors
        "read_raw_voltage_limit", "write_raw_velocity_pid",  # nothing is converted: no raw twins
    ],
    doc_words={"f32", "u8", "Pid"},  # u16 and Vec3d are read-only
    doc_examples=[
        ("write_angle_pid", "($self, id, value)", "Write register *$name* (addr: $addr, type: Pid)"),
        ("sync_write_angle_pid", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: Pid)"),
        ("write_voltage_limit", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: f32)"),
        ("sync_write_torque_enable", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: u8)"),
    ],
    write_samples={"u8": (7,), "f32": (1.5,)},
    gains=GAINS,
    gain_source=("velocity_pid", 18),
    gain_back=(("angle_pid", 38), ("velocity_pid", 18)),
    gain_bytes=PID_BYTES,
    crossing=(CROSSING, 5, [("angle_pid", 38), ("velocity_pid", 18)], "angle_pid", ("angle_pid", 38)),
    single_frames=[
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
    ],
    group_frames=[
        (("sync_read_id", [1, 2]), "FF FF FE 06 82 07 01 01 02 6E", [1, 2]),
        (("sync_read_id", []), "FF FF FE 04 82 07 01 73", []),
        (("sync_read_imu_acc", []), "FF FF FE 04 82 77 0C F8", []),
        (("sync_read_velocity_pid", [1, 2]), "FF FF FE 06 82 12 0C 01 02 58", pid_list(2)),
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
    ],
    refused=[
        ("sync_write_torque_enable", [1], []),
        ("sync_write_torque_enable", [], []),
        ("sync_write_torque_enable", [], [1]),
        ("sync_write_velocity_pid", [], [GAIN]),
        ("sync_write_angle_pid", [1], []),
        ("sync_write_torque_enable", [1] * 126, [1] * 126),   # too long for one packet
        ("sync_write_voltage_limit", [1] * 51, [1.0] * 51),
        ("sync_write_velocity_pid", [1] * 20, [GAIN] * 20),
    ],
    composite_write=("velocity_pid", 18, GAIN, GAINS),
    composite_read=("imu_acc", 119, GAINS, {"x": 1.0, "y": 0.5, "z": 0.25}),
    longest=[
        ("sync_write_torque_enable", 58, 1, 125, 1, 0xFE),
        ("sync_write_voltage_limit", 10, 4, 50, 1.5, 0xFE),
        ("sync_write_velocity_pid", 18, 12, 19, GAIN, 0xFB),
    ],
    fewer=[
        # the pairs stop at the shorter list, L stays the width
        ("sync_write_id", [1, 2, 3], [4, 5], "07 01 01 04 02 05"),
        ("sync_write_voltage_limit", [1, 2], [1.5], "0A 04 01 00 00 C0 3F"),
        ("sync_write_velocity_pid", [1] * 13, [GAIN], "12 0C 01" + GAINS.hex()),
    ],
    wrong_length=[
        (("read_imu_acc", 1), 1, bytes(11)),
        (("read_imu_acc", 1), 1, bytes(13)),
        (("read_velocity_pid", 1), 1, bytes(11)),
        (("read_angle_pid", 1), 1, bytes(4)),
        (("read_voltage_limit", 1), 1, b""),
        (("sync_read_imu_gyro", [1, 2]), 2, bytes(13)),
        (("sync_read_velocity_pid", [1, 2]), 1, b""),
        (("sync_read_voltage_limit", [1, 2]), 1, H("34 12")),
    ],
    extra={
        # dicts read: (single register, address, group register, address, keys, bytes)
        "dict_reads": ("imu_acc", 119, "imu_gyro", 131, XYZ, [GAINS, *ODD_TRIPLES]),
        # values a gain-set write refuses besides the Pids of the other models:
        # (id, value made of the board's own Pid, reason)
        "refused_pids": [
            ("dict", lambda pid: {"proportional_gain": 1.0, "integral_gain": 0.5, "derivative_gain": 0.25},
             "'dict' object is not an instance of 'Pid'"),
            ("tuple", lambda pid: (1.0, 0.5, 0.25), "'tuple' object is not an instance of 'Pid'"),
            ("none", lambda pid: None, "'None' is not an instance of 'Pid'"),
            ("int", lambda pid: 3, "'int' object is not an instance of 'Pid'"),
            ("bytes", lambda pid: GAINS, "'bytes' object is not an instance of 'Pid'"),
            ("gains", lambda pid: Gains(), "'Gains' object is not an instance of 'Pid'"),  # attributes don't count
            ("class", lambda pid: type(pid), "'type' object is not an instance of 'Pid'"),  # the class itself
            ("python-pid", lambda pid: Pid(), "'Pid' object is not an instance of 'Pid'"),
        ],
        "pid_group_frame": ("velocity_pid", 18, "FF FF FE 1E 83 12 0C 01 00 00 80 3F 00 00 00 3F 00 00 80 3E"
                            " 02 00 00 00 40 00 00 00 00 00 00 80 BF 04"),
    },
)


# ================================================================ 3d foc

DISK = "DiskValue::<f32>"
DISKS = ("top", "middle", "bottom")
DISK_BYTES = H("00 00 80 3F 00 00 00 40 00 00 40 40")  # 1.0, 2.0, 3.0


def disks(top, middle, bottom):
    return ns(top=top, middle=middle, bottom=bottom)


FOC3D = Board(
    name="3d-foc",
    cls=tarvik.Quorvel3dFocPyController,
    registers=foc_registers([
        ("top_current_phase_a", 47, "f32", "R"),
        ("top_current_phase_b", 51, "f32", "R"),
        ("top_dc_current", 55, "f32", "R"),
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
    ]),
    kinds={**SCALARS, "Pid": Kind("<12s", pid=True), DISK: Kind("<3f", DISKS)},
    motors=(),
    devices=(1, 2, 3),
    memory=176,
    bases=(0x10, 0x40),
    method_count=115,
    missing=[
        "read_system_check", "sync_read_system_check",            # write-only
        "write_top_present_hall", "write_top_dc_current",         # read-only
        "write_model_number", "sync_write_motors_drivers_states",
        "read_raw_voltage_limit", "write_raw_goal_position",      # nothing converted: no raw twins
    ],
    doc_words={"u8", "f32", "Pid", DISK},
    doc_examples=[
        ("write_goal_position", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: DiskValue::<f32>)"),
        ("sync_write_present_position", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: DiskValue::<f32>)"),
        ("sync_write_velocity_pid", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: Pid)"),
    ],
    write_samples={"u8": (7,), "f32": (1.5,), DISK: (1.0, 2.0, 3.0)},
    gains=GAINS,
    gain_source=("angle_pid", 38),
    gain_back=(("angle_pid", 38), ("velocity_pid", 18)),
    gain_bytes=[case for case in PID_BYTES if case[0] != "subnormal-and-max"],
    crossing=(CROSSING, 5, [("velocity_pid", 18)], "velocity_pid", ("angle_pid", 38)),
    single_frames=[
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
        (("write_goal_position", 1, disks(1.0, 2.0, 3.0)),
         "FF FF 01 0F 03 3B 00 00 80 3F 00 00 00 40 00 00 40 40 32", None, None),
        (("write_present_position", 1, disks(1, 2, 3)),
         "FF FF 01 0F 03 47 00 00 80 3F 00 00 00 40 00 00 40 40 26", None, None),
        (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
        (("write_raw_data", 1, 30, []), "FF FF 01 03 03 1E DA", None, None),
        (("read_raw_data", 1, 0, 4), "FF FF 01 04 02 00 04 F4", "FF FF 01 04 00 36 01 C3", [0x36, 1]),
    ],
    group_frames=[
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
        (("sync_write_goal_position", [1, 2], [disks(1.0, 2.0, 3.0), disks(-0.0, math.inf, 0.5)]),
         "FF FF FE 1E 83 3B 0C 01 00 00 80 3F 00 00 00 40 00 00 40 40"
         " 02 00 00 00 80 00 00 80 7F 00 00 00 3F D9", None),
        (("sync_write_raw_data", [1, 2, 3], 30, [b"\x01", bytearray([2]), [3]]),
         "FF FF FE 0A 83 1E 01 01 01 02 02 03 03 49", None),
    ],
    refused=[
        ("sync_write_torque_enable", [], []),
        ("sync_write_torque_enable", [], [1]),
        ("sync_write_torque_enable", [1], []),
        ("sync_write_goal_position", [], [disks(1.0, 2.0, 3.0)]),
        ("sync_write_present_position", [1], []),
        ("sync_write_torque_enable", [1] * 126, [1] * 126),   # too long for one packet
        ("sync_write_voltage_limit", [1] * 51, [1.0] * 51),
        ("sync_write_velocity_pid", [1] * 20, [GAIN] * 20),
        ("sync_write_goal_position", [1] * 20, [disks(1.0, 2.0, 3.0)] * 20),
    ],
    composite_write=("goal_position", 59, disks(1.0, 2.0, 3.0), DISK_BYTES),
    composite_read=("goal_position", 59, DISK_BYTES, {"top": 1.0, "middle": 2.0, "bottom": 3.0}),
    longest=[
        ("sync_write_torque_enable", 58, 1, 125, 1, 0xFE),
        ("sync_write_voltage_limit", 10, 4, 50, 1.5, 0xFE),
        ("sync_write_velocity_pid", 18, 12, 19, GAIN, 0xFB),
        ("sync_write_present_position", 71, 12, 19, disks(1.0, 2.0, 3.0), 0xFB),
    ],
    fewer=[
        ("sync_write_id", [1, 2, 3], [4, 5], "07 01 01 04 02 05"),
        ("sync_write_goal_position", [1] * 13, [disks(1.0, 2.0, 3.0)], "3B 0C 01" + DISK_BYTES.hex()),
    ],
    wrong_length=[
        (("read_goal_position", 1), 1, bytes(11)),
        (("read_present_position", 1), 1, bytes(13)),
        (("read_velocity_pid", 1), 1, bytes(4)),
        (("read_voltage_limit", 1), 1, bytes(3)),
        (("read_id", 1), 1, bytes(2)),
        (("sync_read_goal_position", [1, 2]), 2, bytes(13)),
        (("sync_read_angle_pid", [1, 2]), 1, b""),
        (("sync_read_top_dc_current", [1, 2]), 2, bytes(5)),
    ],
    extra={
        "dict_reads": ("goal_position", 59, "present_position", 71, DISKS, [DISK_BYTES, *ODD_TRIPLES]),
        "refused_pids": [
            ("python-pid", lambda pid: Pid(), "'Pid' object is not an instance of 'Pid'"),
            ("dict", lambda pid: {"p": 1.0}, "'dict' object is not an instance of 'Pid'"),
            ("float", lambda pid: 0.5, "'float' object is not an instance of 'Pid'"),
            ("none", lambda pid: None, "'None' is not an instance of 'Pid'"),
            ("gains", lambda pid: Gains(), "'Gains' object is not an instance of 'Pid'"),
            ("class", lambda pid: type(pid), "'type' object is not an instance of 'Pid'"),
            ("disk-value", lambda pid: disks(1.0, 2.0, 3.0),
             "'SimpleNamespace' object is not an instance of 'Pid'"),
        ],
        "pid_group_frame": ("angle_pid", 38, "FF FF FE 1E 83 26 0C 01 00 00 80 3F 00 00 00 3F 00 00 80 3E"
                            " 02 00 00 00 40 00 00 00 00 00 00 80 BF F0"),
        # written by attribute access: (single write, group write)
        "attribute_writes": ("goal_position", "present_position"),
        # (value, error, message)
        "missing_attributes": [
            ({"top": 1.0, "middle": 2.0, "bottom": 3.0}, AttributeError,
             "'dict' object has no attribute 'top'"),
            (None, AttributeError, "'NoneType' object has no attribute 'top'"),
            (1.5, AttributeError, "'float' object has no attribute 'top'"),
            (ns(top=1.0, middle=2.0), AttributeError,
             "'types.SimpleNamespace' object has no attribute 'bottom'"),
            (Raising("top"), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
        ],
        # (register, value, field that fails, its own error, message)
        "field_errors": [
            (name, *row) for row in [
                (disks("1", 2.0, 3.0), "top", TypeError, "must be real number, not str"),
                (disks(1.0, "x", 3.0), "middle", TypeError, "must be real number, not str"),
                (disks(1.0, 2.0, None), "bottom", TypeError, "must be real number, not NoneType"),
                (disks(1.0, 2.0, 10**400), "bottom", OverflowError, "int too large to convert to float"),
            ] for name in ("goal_position", "present_position")
        ],
        # (call, error, message)
        "plain_errors": [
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
        ],
    },
)


# ================================================================ the mirzel boards

F32, I16, BOOL, U8, PID, STATE = ("MotorValue::<f32>", "MotorValue::<i16>", "MotorValue::<bool>",
                                  "MotorValue::<u8>", "MotorValue::<Pid>", "MotorPositionSpeedLoad")


def mirzel_registers(extra=()):
    """The register table of a mirzel board: the rows both have, and `extra`
    rows, in address order."""
    rows = [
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
    return sorted(rows + list(extra), key=lambda row: row[1])


def mirzel_kinds(motors):
    n = len(motors)
    return {**SCALARS,
            F32: Kind(f"<{n}f", motors), I16: Kind(f"<{n}h", motors), BOOL: Kind(f"<{n}?", motors),
            U8: Kind(f"<{n}B", motors), PID: Kind("<" + "4s" * n, motors, pid=True),
            STATE: Kind(f"<{n}f", motors, wrap="position")}


MOTORS2 = ("motor_a", "motor_b")


class Motors2:
    """Fields given by a class attribute and a property."""
    motor_a = 0.5

    @property
    def motor_b(self):
        return 8


GAIN_PAIRS2 = H("01 02 03 04 05 06 07 08")

MIRZEL2D = Board(
    name="2d-mirzel",
    cls=tarvik.Quorvel2dMirzelPyController,
    registers=mirzel_registers(),
    kinds=mirzel_kinds(MOTORS2),
    motors=MOTORS2,
    devices=(1, 2, 3),
    memory=112,
    bases=(0x30, 0x50),
    method_count=69,
    missing=[
        "write_model_number", "write_current_position", "sync_write_current_torque",  # read-only
        "write_axis_sensor", "write_full_state", "sync_write_full_state",
        "read_raw_velocity_limit", "write_raw_torque_enable",  # nothing converted: no raw twins
    ],
    doc_words={"u8", F32, I16, BOOL, PID},
    doc_examples=[
        ("write_flux_pid", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: MotorValue::<Pid>)"),
        ("sync_write_velocity_limit", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: MotorValue::<f32>)"),
        ("read_full_state", "($self, id)", None),
    ],
    write_samples={"u8": (7,), F32: (1.5, -2.0), I16: (-2, 300), BOOL: (False, True)},
    gains=GAIN_PAIRS2,
    gain_source=("flux_pid", 20),
    gain_back=(("position_pid", 32), ("velocity_pid", 28)),
    gain_bytes=[
        ("counting", GAIN_PAIRS2),
        ("signed-extremes", H("FF FF 00 80 FF 7F 00 00")),
        ("float-nan-patterns", H("00 00 C0 7F 01 00 80 7F")),
    ],
    crossing=(GAIN_PAIRS2, 5, [("velocity_pid", 28)], "velocity_pid", ("flux_pid", 20)),
    single_frames=[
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
    ],
    group_frames=[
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
    ],
    refused=[
        ("sync_write_board_state", [], []),
        ("sync_write_board_state", [], [1]),
        ("sync_write_velocity_limit", [1], []),
        ("sync_write_id", [1] * 126, [1] * 126),             # too long for one packet
        ("sync_write_torque_enable", [1] * 84, [ns(motor_a=True, motor_b=True)] * 84),
        ("sync_write_uq_ud_limit", [1] * 51, [ns(motor_a=1, motor_b=2)] * 51),
        ("sync_write_velocity_limit", [1] * 28, [ns(motor_a=1.0, motor_b=2.0)] * 28),
    ],
    composite_write=("velocity_limit", 10, ns(motor_a=1.0, motor_b=2.0), struct.pack("<2f", 1.0, 2.0)),
    composite_read=("velocity_limit", 10, struct.pack("<2f", 1.0, 2.0), {"motor_a": 1.0, "motor_b": 2.0}),
    longest=[
        ("sync_write_board_state", 80, 1, 125, 1, 0xFE),
        ("sync_write_torque_enable", 40, 2, 83, ns(motor_a=True, motor_b=False), 0xFD),
        ("sync_write_uq_ud_limit", 18, 4, 50, ns(motor_a=1, motor_b=2), 0xFE),
        ("sync_write_torque_flux_limit_max", 16, 8, 27, ns(motor_a=1.0, motor_b=2.0), 0xF7),
    ],
    fewer=[
        ("sync_write_uq_ud_limit", [1, 2, 3], [ns(motor_a=1, motor_b=-1)] * 2,
         "12 04 01 01 00 FF FF 02 01 00 FF FF"),
    ],
    wrong_length=[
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
    ],
    extra={
        "attribute_writes": ("velocity_limit", "velocity_limit_max"),
        # (register, answer bytes, value)
        "reads": [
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
        ],
        # (register, value, data bytes)
        "writes": [
            ("velocity_limit", ns(motor_a=1.0, motor_b=-2.0), "00 00 80 3F 00 00 00 C0"),
            ("velocity_limit_max", Motors2(), "00 00 00 3F 00 00 00 41"),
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
        ],
        # (register, address, bytes, the reprs of the values read)
        "nan_read": ("axis_sensor", 90, "00 00 C0 7F 00 00 00 80", ["nan", "-0.0"]),
        "missing_attributes": [
            ({"motor_a": 1.0, "motor_b": 2.0}, AttributeError, "'dict' object has no attribute 'motor_a'"),
            (None, AttributeError, "'NoneType' object has no attribute 'motor_a'"),
            (3, AttributeError, "'int' object has no attribute 'motor_a'"),
            (ns(motor_a=1.0), AttributeError, "'types.SimpleNamespace' object has no attribute 'motor_b'"),
            (Raising("motor_a"), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
        ],
        "field_errors": [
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
        ],
        "plain_errors": [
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
        ],
    },
)


MOTORS3 = ("top", "middle", "bottom")
GAIN_PAIRS3 = H("01 02 03 04 05 06 07 08 09 0A 0B 0C")


def motors(top, middle, bottom):
    return ns(top=top, middle=middle, bottom=bottom)


class Motors3:
    """Fields given by a class attribute, a property and an instance attribute."""
    top = 0.5

    def __init__(self):
        self.bottom = -4

    @property
    def middle(self):
        return 8


MIRZEL3D = Board(
    name="3d-mirzel",
    cls=tarvik.Quorvel3dMirzelPyController,
    registers=mirzel_registers([("index_sensor", 99, U8, "R")]),
    kinds=mirzel_kinds(MOTORS3),
    motors=MOTORS3,
    devices=(1, 2, 3, 4, 5),
    memory=112,
    bases=(0x30, 0x50),
    method_count=71,
    missing=[
        "write_model_number", "write_current_position", "sync_write_current_torque",  # read-only
        "write_axis_sensor", "write_index_sensor", "sync_write_index_sensor",
        "write_full_state", "sync_write_full_state",
        "read_raw_velocity_limit", "write_raw_torque_enable",  # nothing converted: no raw twins
    ],
    doc_words={"u8", F32, I16, BOOL, PID},
    doc_examples=[
        ("write_flux_pid", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: MotorValue::<Pid>)"),
        ("write_velocity_limit", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: MotorValue::<f32>)"),
        ("sync_write_board_state", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: u8)"),
        ("read_index_sensor", "($self, id)", None),
    ],
    write_samples={"u8": (7,), F32: (1.5, -2.0, 0.25), I16: (-2, 300, 7), BOOL: (False, True, True)},
    gains=GAIN_PAIRS3,
    gain_source=("flux_pid", 20),
    gain_back=(("position_pid", 32), ("velocity_pid", 28)),
    gain_bytes=[
        ("counting", GAIN_PAIRS3),
        ("signed-extremes", H("34 12 78 56 00 00 00 00 FF FF 00 80")),
        ("float-nan-patterns", H("00 00 C0 7F 01 00 80 7F FF 7F FF FF")),
    ],
    crossing=(GAIN_PAIRS3, 7, [("velocity_pid", 28)], "velocity_pid", ("torque_pid", 24)),
    single_frames=[
        (("read_flux_pid", 3), "FF FF 03 04 02 14 0C D6", None, motor_pids(MOTORS3)),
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
    ],
    group_frames=[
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
    ],
    refused=[
        ("sync_write_board_state", [], []),
        ("sync_write_board_state", [], [1]),
        ("sync_write_id", [1], []),
        ("sync_write_velocity_limit", [1], []),
        ("sync_write_id", [1] * 126, [1] * 126),             # too long for one packet
        ("sync_write_torque_enable", [1] * 63, [motors(True, True, True)] * 63),
        ("sync_write_uq_ud_limit", [1] * 36, [motors(1, 2, 3)] * 36),
        ("sync_write_velocity_limit", [1] * 20, [motors(1.0, 2.0, 3.0)] * 20),
        ("sync_write_flux_pid", [1] * 20, [GAIN] * 20),
    ],
    composite_write=("velocity_limit", 10, motors(1.0, 2.0, 3.0), struct.pack("<3f", 1.0, 2.0, 3.0)),
    composite_read=("velocity_limit", 10, struct.pack("<3f", 1.0, 2.0, 3.0),
                    {"top": 1.0, "middle": 2.0, "bottom": 3.0}),
    longest=[
        ("sync_write_board_state", 80, 1, 125, 1, 0xFE),
        ("sync_write_torque_enable", 40, 3, 62, motors(True, False, True), 0xFC),
        ("sync_write_uq_ud_limit", 18, 6, 35, motors(1, 2, 3), 0xF9),
        ("sync_write_torque_flux_limit_max", 16, 12, 19, motors(1.0, 2.0, 3.0), 0xFB),
    ],
    fewer=[
        ("sync_write_uq_ud_limit", [1, 2, 3], [motors(1, -1, 2)] * 2,
         "12 06 01 01 00 FF FF 02 00 02 01 00 FF FF 02 00"),
    ],
    wrong_length=[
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
    ],
    extra={
        "attribute_writes": ("velocity_limit", "velocity_limit_max"),
        "reads": [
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
        ],
        "writes": [
            ("velocity_limit", motors(1.0, -2.0, 0.5), "00 00 80 3F 00 00 00 C0 00 00 00 3F"),
            ("velocity_limit_max", Motors3(), "00 00 00 3F 00 00 00 41 00 00 80 C0"),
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
        ],
        "nan_read": ("current_velocity", 51, "00 00 C0 7F 00 00 00 80 01 00 80 FF", ["nan", "-0.0", "nan"]),
        "missing_attributes": [
            ({"top": 1.0, "middle": 2.0, "bottom": 3.0}, AttributeError,
             "'dict' object has no attribute 'top'"),
            (None, AttributeError, "'NoneType' object has no attribute 'top'"),
            (ns(top=1.0, middle=2.0), AttributeError,
             "'types.SimpleNamespace' object has no attribute 'bottom'"),
            (Raising("top"), ValueError, "sensor offline"),  # the lookup's own error passes unchanged
        ],
        "field_errors": [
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
        ],
        "plain_errors": [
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
        ],
    },
)

# In the order in which the module adds their classes, after the servo models'
# (test_frame.py checks it).
BOARDS = [MIRZEL2D, FOC2D, MIRZEL3D, FOC3D]

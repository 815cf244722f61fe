"""Group writes under 1.0 and Feetech framing with fewer values than ids.

The per-device length is the register's width and only the ids that have a
value are written, whatever the number of ids: the quotient of pair bytes by
ids plays no part.
"""

from types import SimpleNamespace as ns

import pytest
import tarvik

from simbus import BROADCAST, SYNC_WRITE
from support import open_controller

CASES = [
    ("AxPyController", "v1", "sync_write_max_voltage_limit", [1, 2, 3], [10]),
    ("MxPyController", "v1", "sync_write_led", [1, 2, 3], [1]),
    ("Sts3215PyController", "feetech", "sync_write_lock", [1, 2, 3], [True]),
    ("Sm40BlPyController", "feetech", "sync_write_lock", [1, 2, 3], [True]),
    ("Sts3025BlPyController", "feetech", "sync_write_lock", [1, 2, 3], [True]),
    ("Scs0009PyController", "feetech", "sync_write_lock", [1, 2, 3], [True]),
    ("Scs0009PyController", "feetech", "sync_write_raw_lock", [1, 2, 3], [1]),
    ("Scs0009PyController", "feetech", "sync_write_goal_speed", [1, 2, 3, 4], [1.0]),
    ("Quorvel2dFocPyController", "v1", "sync_write_torque_enable", [1, 2, 3], [1]),
    ("Quorvel2dFocPyController", "v1", "sync_write_voltage_limit", [1, 2, 3, 4, 5, 6], [1.0]),
    ("Quorvel2dMirzelPyController", "v1", "sync_write_velocity_limit", list(range(1, 11)),
     [ns(motor_a=1.0, motor_b=2.0)]),
    ("Quorvel3dMirzelPyController", "v1", "sync_write_velocity_limit", list(range(1, 15)),
     [ns(top=1.0, middle=2.0, bottom=3.0)]),
]


@pytest.mark.parametrize("cls, framing, method, ids, values", CASES,
                         ids=[f"{c[0]}.{c[2]}-{len(c[3])}-{len(c[4])}" for c in CASES])
def test_only_ids_with_a_value_are_written(simbus, cls, framing, method, ids, values):
    bus = simbus(framing, devices=ids)
    ctrl = open_controller(getattr(tarvik, cls), bus)
    # The bytes of the first value, as the single write of it sends them.
    getattr(ctrl, method.replace("sync_write_", "write_"))(1, values[0])
    [single] = bus.requests(wait_for=1)
    addr, data = single[5], single[6:-1]
    others = {dev: bus.memory(dev, addr, len(data)) for dev in ids[1:]}
    bus.clear()

    assert getattr(ctrl, method)(ids, values) is None
    expected = bus.frame(BROADCAST, SYNC_WRITE, bytes([addr, len(data), ids[0]]) + data)
    assert bus.requests(wait_for=1) == [expected]
    assert {dev: bus.memory(dev, addr, len(data)) for dev in ids[1:]} == others

"""Reads and writes a simulated XL-320 through tarvik.

The simulated servo runs in a child process on the far end of a
pseudo-terminal, so no hardware is needed.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))

import tarvik  # noqa: E402
from simbus import SimBus  # noqa: E402

with SimBus("v2") as bus:
    bus.add_device(1)
    bus.set_memory(1, 0, (350).to_bytes(2, "little"))   # model number
    servo = tarvik.Xl320PyController(bus.path, 1_000_000, 0.1)
    print("classes:", ", ".join(tarvik.__all__))
    print("ping(1):", servo.ping(1), " ping(2):", servo.ping(2))
    print("model number:", servo.read_model_number(1))
    servo.write_goal_position(1, 512)
    print("goal position after write:", servo.read_goal_position(1))
    servo.sync_write_led([1], [1])
    print("led:", servo.sync_read_led([1]))
    del servo

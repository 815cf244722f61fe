"""Time per call of a few Xl320PyController methods against simulated servos
that answer at once (the simulated bus of tests/simbus.py on a pty).

    .venv/bin/python bench/bench_calls.py [--calls N] [--baudrate B]

The wall-clock figures include the simulated servos' own work (a Python
process on the other end of the pty), so they bound the module's cost from
above. The last column is the CPU time of this process per call: the module's
own work plus the kernel's side of its system calls, without the wait for the
simulated servos.
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))

import tarvik  # noqa: E402
from simbus import SimBus  # noqa: E402

IDS = list(range(1, 11))


def measure(call, calls):
    """Wall seconds of each of `calls` calls after a short warm-up, and the
    process CPU seconds per call."""
    for _ in range(min(50, calls)):
        call()
    times = []
    cpu_start = time.process_time_ns()
    for _ in range(calls):
        start = time.perf_counter_ns()
        call()
        times.append(time.perf_counter_ns() - start)
    cpu = (time.process_time_ns() - cpu_start) / calls / 1e9
    return [t / 1e9 for t in times], cpu


def report(name, measured):
    times, cpu = measured
    times = sorted(times)
    us = lambda s: f"{s * 1e6:9.1f}"
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    print(f"{name:<32}{us(statistics.median(times))}{us(statistics.fmean(times))}"
          f"{us(times[0])}{us(p99)}{1 / statistics.fmean(times):10.0f}{us(cpu)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=2000, help="timed calls per method")
    parser.add_argument("--baudrate", type=int, default=1_000_000)
    args = parser.parse_args()

    with SimBus("v2") as bus:
        for dev in IDS:
            bus.add_device(dev)
        ctrl = tarvik.Xl320PyController(bus.path, args.baudrate, 1.0)
        cases = [
            ("read_present_position(1)", lambda: ctrl.read_present_position(1)),
            ("write_goal_position(1, 512)", lambda: ctrl.write_goal_position(1, 512)),
            ("sync_read_present_position(10)", lambda: ctrl.sync_read_present_position(IDS)),
        ]
        print(f"{args.calls} calls each; microseconds per call")
        print(f"{'call':<32}{'median':>9}{'mean':>9}{'min':>9}{'p99':>9}{'calls/s':>10}"
              f"{'cpu':>9}")
        for name, call in cases:
            report(name, measure(call, args.calls))
        del ctrl


if __name__ == "__main__":
    main()

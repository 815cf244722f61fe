import faulthandler
import os

import pytest

from simbus import SimBus

# The sanitized run (tools/test_sanitized.sh) sets TARVIK_ASAN=1. Its runtime
# reserves terabytes of address space up front, so a test that lowers
# RLIMIT_AS or otherwise counts on the ordinary memory layout is marked
# `@needs_plain_memory` and skipped there.
UNDER_ASAN = os.environ.get("TARVIK_ASAN") == "1"
needs_plain_memory = pytest.mark.skipif(
    UNDER_ASAN, reason="needs the ordinary memory layout, not the sanitizer's")


# ---------------------------------------------------------------- watchdog

# A test that runs longer than this has hung: a deadlock in the module holds
# the interpreter lock or parks the main thread where no Python signal
# handler runs, so a thread of faulthandler's own dumps every thread's stack
# to the terminal and ends the run with exit status 1.
TEST_TIME_LIMIT = 60  # seconds, setup and teardown included


watchdog_fd = pytest.StashKey[int]()


def pytest_configure(config):
    # Output capture is not active yet: this is the terminal's stderr.
    config.stash[watchdog_fd] = os.dup(2)


def pytest_unconfigure(config):
    os.close(config.stash[watchdog_fd])


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    faulthandler.dump_traceback_later(TEST_TIME_LIMIT, exit=True, file=item.config.stash[watchdog_fd])
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


# ---------------------------------------------------------------- simulated buses

@pytest.fixture
def simbus():
    """Factory: `bus = simbus("v2", devices=(1, 2))` starts a simulated bus.

    Every bus made in the test is closed at teardown.
    """
    buses = []

    def make(framing="v2", devices=()):
        bus = SimBus(framing)
        buses.append(bus)
        for dev_id in devices:
            bus.add_device(dev_id)
        return bus

    yield make
    for bus in buses:
        bus.close()


# ---------------------------------------------------------------- controllers on a simulated bus

# Port timeout of the fixtures below: the simulator answers at once, but a
# loaded machine can stall a pseudo-terminal for tens of milliseconds.
TIMEOUT = 0.25


@pytest.fixture(scope="session")
def kept_bus():
    """Factory: `bus, ctrl = kept_bus(cls, framing, devices)`, a simulated bus
    and a `cls` controller on it (1 Mbaud, port timeout TIMEOUT) that last the
    whole session, the bus reset to `devices` at every call.

    Starting a bus costs more than most tests' exchanges, so the tables of
    cases share one per class. A reset leaves zeroed tables, no faults and an
    empty request log; whatever a failed test left on the line is drained by
    the controller's next request.
    """
    kept = {}

    def get(cls, framing, devices):
        if (cls, framing) not in kept:
            bus = SimBus(framing)
            kept[cls, framing] = bus, cls(bus.path, 1_000_000, TIMEOUT)
        bus, ctrl = kept[cls, framing]
        bus.reset(devices)
        return bus, ctrl

    yield get
    for bus, _ctrl in kept.values():
        bus.close()


@pytest.fixture
def internal_failure():
    """The module's internal-failure class (it is not a module attribute)."""
    import tarvik

    with pytest.raises(BaseException) as excinfo:
        tarvik.Xl320PyController("/nonexistent", 1, float("nan"))
    return type(excinfo.value)


@pytest.fixture
def v2bus(simbus):
    """A Dynamixel 2.0 bus with the servos 1, 2 and 3."""
    return simbus("v2", devices=(1, 2, 3))


@pytest.fixture
def xl320(v2bus):
    """An Xl320PyController on `v2bus`, port timeout TIMEOUT."""
    import tarvik

    return tarvik.Xl320PyController(v2bus.path, 1_000_000, TIMEOUT)


@pytest.fixture
def untouched(v2bus):
    """`untouched(ctrl)`: nothing reached the bus so far, and `ctrl` still works."""
    from simbus import PING

    def check(ctrl):
        assert ctrl.ping(1) is True
        assert v2bus.requests(wait_for=1) == [v2bus.frame(1, PING)]

    return check

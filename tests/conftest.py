import pytest

from simbus import SimBus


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

"""Ctrl-C during a call, and other signals.

A SIGINT ends a call that waits on the port at once, with what Python's
handler raises (KeyboardInterrupt by default), after the controller's lock is
released; a handler that raises nothing leaves RuntimeError("Interrupted
system call"). The handler runs once and the wakeup fd gets one byte, as for
any other blocking call. Other signals leave the wait going on. The signals must not
land in the test runner, so each case runs in a child interpreter.
"""

import pytest

from support import run_script

# In a child interpreter: a controller with a 3 s port timeout that waits in
# `operation` (on a silent device, or on a line nobody reads; "sleep" waits in
# time.sleep instead, for comparison). `interrupted_call()` runs it while
# another process sends one SIGINT 0.3 s into the call, and gives what the
# call returned or raised and how long after the signal it ended.
WAITING_CALL = """
    import asyncio, json, os, signal, sys, time
    import tarvik
    from simbus import SimBus

    operation = sys.argv[1]
    bus = SimBus("v2")
    bus.add_device(1)
    bus.set_memory(1, 132, b"\\x2a")
    if operation == "stalled_write":
        master, slave = os.openpty()  # nobody reads it
        ctrl = tarvik.Xl330PyController(os.ttyname(slave), 115_200, 3.0)
    else:
        ctrl = tarvik.Xl330PyController(bus.path, 1_000_000, 3.0)
        bus.misbehave(1, once=True, silent=True)
    call = {
        "read": lambda: ctrl.read_raw_present_position(1),
        "ping": lambda: ctrl.ping(1),
        "reboot": lambda: ctrl.reboot(1),
        "sync_read": lambda: ctrl.sync_read_raw_present_position([1]),
        "stalled_write": lambda: ctrl.sync_write_raw_data([1], 0, [bytes(30_000)]),
        "sleep": lambda: time.sleep(0.6),
    }[operation]

    def interrupted_call():
        sent_at, report = os.pipe()
        if os.fork() == 0:
            time.sleep(0.3)
            at = time.monotonic()
            os.kill(os.getppid(), signal.SIGINT)
            os.write(report, repr(at).encode())
            os._exit(0)
        try:
            outcome = ["returned", repr(call())]
        except BaseException as e:
            outcome = [type(e).__name__, str(e)]
        after = time.monotonic() - float(os.read(sent_at, 64))
        os.wait()
        return outcome, after
"""

# `handler` is "default" or "quiet" (raises nothing). Prints what the call
# raised, how long after the signal, what the handler saw (and the function
# whose frame it was given) and whether the controller answers afterwards.
INTERRUPTED = WAITING_CALL + """
    handler = sys.argv[2]
    seen, frames = [], []
    if handler == "quiet":
        def quiet(signum, frame):
            frames.append(frame.f_code.co_name if frame is not None else None)
            # The lock is free: a call from the handler does not wait for it.
            seen.append(ctrl.ping(1) if operation != "stalled_write" else "handled")
        signal.signal(signal.SIGINT, quiet)

    outcome, after = interrupted_call()
    answers = ctrl.read_raw_present_position(1) if operation != "stalled_write" else None
    print(json.dumps({"outcome": outcome, "after": after, "seen": seen, "frames": frames,
                      "answers": answers}))
"""


@pytest.mark.parametrize("operation", ["read", "ping", "reboot", "sync_read", "stalled_write"])
def test_ctrl_c_ends_a_waiting_call_with_keyboard_interrupt(operation):
    result = run_script(INTERRUPTED, operation, "default")
    assert result["outcome"][0] == "KeyboardInterrupt"  # never False, never a timeout
    assert result["after"] < 0.2
    if operation != "stalled_write":
        assert result["answers"] == [42]  # the next call drains and works


@pytest.mark.parametrize("operation", ["read", "ping", "stalled_write"])
def test_a_sigint_handler_that_raises_nothing_leaves_an_interrupted_call(operation):
    result = run_script(INTERRUPTED, operation, "quiet")
    assert result["outcome"] == ["RuntimeError", "Interrupted system call"]
    assert result["after"] < 0.2
    # The handler ran once, after the call had given up the controller, with
    # the frame of the code that made the call.
    assert result["seen"] == ([True] if operation != "stalled_write" else ["handled"])
    assert result["frames"] == ["<lambda>"]


# A 50 ms interval timer whose handler raises nothing, through an answer that
# comes 400 ms late: the wait goes on and the call returns the value.
LATE_ANSWER = """
    import json, signal, sys
    import tarvik
    from simbus import SimBus

    bus = SimBus("v2")
    bus.add_device(1)
    bus.set_memory(1, 132, b"\\x2a")
    ctrl = tarvik.Xl330PyController(bus.path, 1_000_000, 3.0)
    fired = []
    signal.signal(signal.SIGALRM, lambda *_: fired.append(1))
    signal.setitimer(signal.ITIMER_REAL, 0.05, 0.05)
    bus.misbehave(1, once=True, delay=0.4)
    value = ctrl.read_raw_present_position(1)
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(json.dumps({"value": value, "fired": len(fired)}))
"""


def test_other_signals_leave_a_waiting_call_alone():
    result = run_script(LATE_ANSWER)
    assert result["value"] == [42]
    assert result["fired"] >= 1


# One Ctrl-C is seen once. `observer` is how the program watches for it:
# "wakeup_fd" counts the bytes signal.set_wakeup_fd receives, "asyncio" counts
# the runs of a loop.add_signal_handler callback (whose handler raises
# nothing, so time.sleep goes on to its end). Prints what the call raised, how
# long after the signal, and the count.
ONE_CTRL_C = WAITING_CALL + """
    if sys.argv[2] == "wakeup_fd":
        r, w = os.pipe()
        os.set_blocking(r, False)
        os.set_blocking(w, False)
        signal.set_wakeup_fd(w)
        outcome, after = interrupted_call()
        time.sleep(0.05)
        try:
            seen = len(os.read(r, 64))
        except BlockingIOError:
            seen = 0
    else:
        runs = []

        async def main():
            asyncio.get_running_loop().add_signal_handler(signal.SIGINT, runs.append, 1)
            result = interrupted_call()
            await asyncio.sleep(0.1)  # the loop reads its wakeup fd and runs callbacks
            return result

        outcome, after = asyncio.run(main())
        seen = len(runs)
    print(json.dumps({"outcome": outcome, "after": after, "seen": seen}))
"""


@pytest.mark.parametrize("observer", ["wakeup_fd", "asyncio"])
@pytest.mark.parametrize("operation", ["read", "stalled_write", "sleep"])
def test_one_ctrl_c_is_seen_once(operation, observer):
    result = run_script(ONE_CTRL_C, operation, observer)
    assert result["seen"] == 1  # as during time.sleep
    if operation == "sleep":
        return
    assert result["after"] < 0.2
    if observer == "wakeup_fd":  # Python's default handler
        assert result["outcome"][0] == "KeyboardInterrupt"
    else:  # asyncio's handler raises nothing
        assert result["outcome"] == ["RuntimeError", "Interrupted system call"]

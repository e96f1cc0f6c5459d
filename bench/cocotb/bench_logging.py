"""The cost of a Python record through the monitor, inside the simulator, in
one run: a record that the monitor drops against one that Python's own level
check drops, and a record that the monitor shows against cocotb's own stream
handler (its formatter and its filter of the simulation time, as cocotb's
default configuration sets them up). Each is the best of 5 loops of N
records; the rows go to KESTRANE_BENCH_ROWS."""
import logging
import os
import time

import cocotb
from cocotb.logging import SimLogFormatter, SimTimeContextFilter

import kestrane_monitor.cocotb as monitor

monitor.install(["bench.routed"])
N = int(os.environ.get("KESTRANE_BENCH_N", "20000"))


def per_record(call) -> float:
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        for i in range(N):
            call("record %d of the loop", i)
        best = min(best, time.perf_counter() - start)
    return best / N * 1e6


@cocotb.test()
async def speed(dut):
    own = logging.getLogger("bench.own")
    own.setLevel(logging.INFO)
    routed = logging.getLogger("bench.routed")
    shown = logging.getLogger("bench.cocotb")
    shown.propagate = False
    with open(os.devnull, "w") as devnull:
        handler = logging.StreamHandler(devnull)
        handler.addFilter(SimTimeContextFilter())
        handler.setFormatter(SimLogFormatter())
        shown.addHandler(handler)
        shown.setLevel(logging.INFO)
        python_drop = per_record(own.debug)
        monitor_drop = per_record(routed.debug)
        cocotb_shown = per_record(shown.info)
        monitor_shown = per_record(routed.info)
    rows = [
        ("python", "suppressed record (us): monitor vs Python's level check", monitor_drop, python_drop, 2.0),
        ("python", "shown record (us): monitor vs cocotb's stream handler", monitor_shown, cocotb_shown, 1.1),
    ]
    with open(os.environ["KESTRANE_BENCH_ROWS"], "w") as out:
        for group, measure, value, baseline, target in rows:
            ratio = value / baseline
            verdict = "met" if ratio <= target else "MISSED"
            out.write(f"{group}\t{measure}\t{value:.3f}\t{baseline:.3f}\t{ratio:.2f}\t<= {target}\t{verdict}\n")

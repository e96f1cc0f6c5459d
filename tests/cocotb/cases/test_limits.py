"""Limits inside tests: a limit fails its test, and the next test runs."""
import logging

from cocotb.triggers import Timer

import kestrane_monitor.cocotb as monitor

monitor.install()
log = logging.getLogger("tb")


@monitor.test()
async def external_limit(dut):
    for n in range(3):
        log.error("error %d of 3", n + 1)
    await Timer(1, "ns")
    log.info("the test runs on after the limit")


@monitor.test()
async def next_test_counts_again(dut):
    log.error("counted in this test")
    await Timer(1, "ns")


@monitor.test()
async def internal_limit(dut):
    dut.internal_finish.value = 1
    await Timer(1, "ns")
    log.error("first")
    log.error("second: the limit ends the test")
    await Timer(1, "ns")
    log.info("not reached")


@monitor.test()
async def after_the_internal_limit(dut):
    await Timer(1, "ns")
    log.info("this test runs and passes")

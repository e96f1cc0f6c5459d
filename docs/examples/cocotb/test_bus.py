"""Three cocotb tests of the bus checker, through the Kestrane monitor."""
import logging

from cocotb.triggers import Timer

import kestrane_monitor.cocotb as monitor

# The loggers under "tb" go through the monitor: unit "tb", the logger's
# name as the instance.
monitor.install()
log = logging.getLogger("tb.scoreboard")


async def strobe(dut, value):
    dut.data.value = value
    dut.strobe.value = 0
    await Timer(1, "ns")
    dut.strobe.value = 1
    await Timer(1, "ns")


@monitor.test()
async def scoreboard_error(dut):
    """Fails: the scoreboard logs an error."""
    await strobe(dut, 0x10)
    log.debug("comparing %d words", 4)
    log.error("read back %d, expected %d", 3, 4)


@monitor.test()
async def bus_error(dut):
    """Fails: the bus checker in the HDL reports an error."""
    await strobe(dut, 0xFF)
    log.info("strobed the bad value")


@monitor.test()
async def clean(dut):
    """Passes."""
    await strobe(dut, 0x11)
    log.info("all %d words matched", 4)

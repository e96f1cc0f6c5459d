"""Input that the front end must take soundly: each test shows one kind."""
import logging
import threading

from cocotb.triggers import Timer

import kestrane_monitor.cocotb as monitor

monitor.install()
# A second call changes nothing for the loggers routed already, and routes
# one whose name is no unit name.
monitor.install(["odd logger"])
log = logging.getLogger("tb.checks")


@monitor.test()
async def odd_logger_name(dut):
    logging.getLogger("odd logger").info("routed under a unit name of its own")
    logging.getLogger("odd logger.child").warning("and its child too")
    await Timer(1, "ns")


@monitor.test()
async def levels_between(dut):
    log.log(15, "level 15 is a debug message")
    log.log(25, "level 25 is shown as INFO is")
    log.log(35, "level 35 is a warning")
    log.log(1, "level 1 is as the lowest, a debug message")
    await Timer(1, "ns")


@monitor.test()
async def text_as_it_is(dut):
    log.info("100%% sure: %s", "%d %s %n ünïcödé ✓")
    log.info(f"f-string with %s and 50% off")
    log.info("a NUL \0 in the middle, and a lone surrogate \udce9")
    log.info("two\nlines")
    await Timer(1, "ns")


@monitor.test()
async def other_thread(dut):
    def work():
        for n in range(20):
            log.info("from a thread of its own: %d", n)

    thread = threading.Thread(target=work)
    thread.start()
    thread.join()
    await Timer(1, "ns")

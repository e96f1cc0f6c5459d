"""cocotb through the Kestrane monitor.

:func:`install` routes chosen loggers (``tb`` and its children by default,
``cocotb`` on request) through the monitor that the simulator loaded: a
logger maps to a unit (the routed logger's name, or a mapping), its name is
the instance, a record's level to a tag, and the monitor's
enables decide what is shown, from the same ``+mon+`` plusargs,
``$ch_dispmon`` calls and ``+mon_scope`` rules as the HDL side. A routed
record is asked of the monitor before Python builds it (the logger's own
level plays no part), is printed once, by the monitor, in the one stream of
the simulator's standard output, and is counted against the same limits.

:func:`test` is ``cocotb.test`` that gives each test its own result from the
monitor: an error counted during the test (from Python, the HDL or C) fails
it with the monitor's signature as its message, and a limit reached in the
test fails that test and lets the next one run.

Calls from other Python threads go to the monitor as they come: the monitor
serializes its entry points with one lock, so nothing is queued here.
"""

from __future__ import annotations

import ctypes
import functools
import inspect
import logging
import sys
import threading
from typing import Callable, Dict, Iterable, Mapping, Optional, Union

import kestrane_monitor as _km

__all__ = ["install", "test", "DEFAULT_TAGS", "MonitorHandler", "Router"]

#: The tag of each logging level; a level between two of them takes the tag of
#: the one below it (15 is a DEBUG, 35 a WARNING), a level below all of them
#: the lowest's.
DEFAULT_TAGS: Mapping[int, int] = {
    5: 5,  # cocotb's TRACE
    logging.DEBUG: 10,
    logging.INFO: 30,
    logging.WARNING: 48,
    logging.ERROR: 49,
    logging.CRITICAL: 49,
}

_UNIT_CHARS = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-$")

UnitMap = Union[Mapping[str, str], Callable[[str], str], None]


def _tag_table(tags: Mapping[int, int]) -> Callable[[int], int]:
    levels = sorted(tags)
    for level in levels:
        if not 0 <= tags[level] <= 49:
            raise ValueError(f"kestrane_monitor: the tag of level {level} is {tags[level]}, not 0 to 49")
    cache: Dict[int, int] = {}

    def tag_of(level: int) -> int:
        try:
            return cache[level]
        except KeyError:
            below = [lv for lv in levels if lv <= level]
            tag = tags[below[-1]] if below else tags[levels[0]]
            cache[level] = tag
            return tag

    return tag_of


class _Route:
    """What a routed logger keeps: its unit and instance, and the monitor's answers
    for its levels while the enables epoch stays the same."""

    __slots__ = ("unit", "instance", "epoch", "answers", "router")

    def __init__(self, router: "Router", unit: bytes, instance: bytes) -> None:
        self.router = router
        self.unit = unit
        self.instance = instance
        self.epoch = -1
        self.answers: Dict[int, bool] = {}

    def ask(self, level: int) -> bool:
        router = self.router
        epoch = router.epoch_word.value
        if epoch != self.epoch:
            self.answers.clear()
            self.epoch = epoch
        tag = router.tag_of(level)
        # Warnings and errors always reach the monitor: a muted one is
        # counted, and fails the test.
        answer = tag >= 48 or router.mon.wanted(self.unit, tag, self.instance)
        self.answers[level] = answer
        return answer


class _Routed:
    """The part of a routed logger's class that asks the monitor."""

    _kestrane: Optional[_Route] = None

    def isEnabledFor(self, level: int) -> bool:  # noqa: N802 - logging's name
        route = self._kestrane
        if route is None:
            return logging.Logger.isEnabledFor(self, level)  # type: ignore[arg-type]
        if route.epoch != route.router.epoch_word.value:
            return route.ask(level)
        try:
            return route.answers[level]
        except KeyError:
            return route.ask(level)


_classes: Dict[type, type] = {}


def _routed_class(cls: type) -> type:
    if issubclass(cls, _Routed):
        return cls
    if cls not in _classes:
        _classes[cls] = type(f"Monitor{cls.__name__}", (_Routed, cls), {})
    return _classes[cls]


class MonitorHandler(logging.Handler):
    """Sends each record to the monitor: the unit and instance of its logger, the tag
    of its level, its file and line, and its text (with a traceback when it has one)."""

    def __init__(self, router: "Router") -> None:
        super().__init__(logging.NOTSET)
        self.router = router
        self.setFormatter(logging.Formatter("%(message)s"))

    def emit(self, record: logging.LogRecord) -> None:
        try:
            route = self.router.route(record.name)
            text = self.format(record)
            path = record.pathname
            file = self.router.files.get(path)
            if file is None:
                file = self.router.files[path] = _km.encode(path) if path else None
            self.router.mon.dispmon_bytes(route.unit, self.router.tag_of(record.levelno),
                                          _km.encode(text), file, record.lineno or 0,
                                          route.instance)
        except Exception:  # noqa: BLE001 - logging's own rule
            self.handleError(record)


class _Ordered:
    """A text stream whose writes come after what the monitor has written: C's
    buffer of standard output is flushed first, and each write goes out at once."""

    def __init__(self, inner, flush_c: Callable[[], None]) -> None:
        self._inner = inner
        self._flush_c = flush_c

    def write(self, text: str) -> int:
        self._flush_c()
        written = self._inner.write(text)
        self._inner.flush()
        return written

    def flush(self) -> None:
        self._inner.flush()

    def __getattr__(self, name: str):
        return getattr(self._inner, name)


class Router:
    """The routing that :func:`install` set up."""

    def __init__(self, mon: _km.Monitor, tags: Mapping[int, int]) -> None:
        self.mon = mon
        self.epoch_word = mon.epoch_word
        self.tag_of = _tag_table(tags)
        self.roots: list = []
        self.units: list = []  # (prefix, mapping) in the order given
        self.routes: Dict[str, _Route] = {}
        self.files: Dict[str, Optional[bytes]] = {}
        self.handler = MonitorHandler(self)
        self.lock = threading.Lock()
        self.limit_event = None  # the cocotb Event of the test in progress
        self.said: set = set()

    def routes_name(self, name: str) -> bool:
        return any(name == root or name.startswith(root + ".") for root in self.roots)

    def _unit_of(self, name: str) -> str:
        unit = None
        for root, mapping in reversed(self.units):
            if not (name == root or name.startswith(root + ".")):
                continue
            if callable(mapping):
                unit = mapping(name)
            elif mapping:
                # The longest name of the mapping that is the logger's or a parent's.
                best = max((key for key in mapping if name == key or name.startswith(key + ".")),
                           key=len, default=None)
                unit = mapping[best] if best is not None else None
            if unit is not None:
                break
        if unit is not None:
            return str(unit)
        # The routed logger that it is, or is below: its name is the unit.
        return max((root for root in self.roots if name == root or name.startswith(root + ".")),
                   key=len, default=name)

    def route(self, name: str) -> _Route:
        route = self.routes.get(name)
        if route is not None:
            return route
        with self.lock:
            route = self.routes.get(name)
            if route is None:
                unit = self._unit_of(name)
                clean = "".join(c if c in _UNIT_CHARS else "_" for c in unit) or "_"
                if clean != unit and unit not in self.said:
                    self.said.add(unit)
                    self.mon.dispmon("disp", 30,
                                     f"logger {name!r}: {unit!r} is no unit name; its records go "
                                     f"to unit {clean!r}")
                route = _Route(self, _km.encode(clean), _km.encode(name))
                self.routes[name] = route
        return route

    def adopt(self, logger: logging.Logger) -> None:
        """Makes ``logger`` ask the monitor."""
        cls = _routed_class(type(logger))
        if type(logger) is not cls:
            logger.__class__ = cls
        logger._kestrane = self.route(logger.name)  # type: ignore[attr-defined]

    def add_roots(self, roots: Iterable[str], units: UnitMap) -> None:
        for root in roots:
            if root not in self.roots:
                self.roots.append(root)
            self.units.append((root, units))
            logger = logging.getLogger(root)
            if self.handler not in logger.handlers:
                logger.addHandler(self.handler)
            # Records stop here: cocotb's handler on the root logger would print
            # them a second time.
            logger.propagate = False
        # A mapping changed: every route is made again.
        self.routes.clear()
        for name, logger in list(logging.Logger.manager.loggerDict.items()):
            if isinstance(logger, logging.Logger) and self.routes_name(name):
                self.adopt(logger)
        for root in self.roots:
            self.adopt(logging.getLogger(root))

    def _limit_reached(self) -> None:
        # Under the monitor's lock: only the test's Event is set.
        event = self.limit_event
        if event is not None:
            event.set()


_router: Optional[Router] = None


def _flush_c_stdout() -> Callable[[], None]:
    libc = ctypes.CDLL(None)
    fflush = libc.fflush
    fflush.argtypes = [ctypes.c_void_p]
    return lambda: fflush(None)


def _order_streams() -> None:
    """Python's own output (print, cocotb's handler on the root logger) comes after
    what the monitor printed before it, line by line."""
    flush_c = _flush_c_stdout()
    for name in ("stdout", "stderr"):
        stream = getattr(sys, name)
        if isinstance(stream, _Ordered):
            continue
        ordered = _Ordered(stream, flush_c)
        setattr(sys, name, ordered)
        for handler in logging.getLogger().handlers:
            if isinstance(handler, logging.StreamHandler) and handler.stream is stream:
                handler.setStream(ordered)


def install(loggers: Iterable[str] = ("tb",), *, units: UnitMap = None,
            tags: Optional[Mapping[int, int]] = None, cocotb_loggers: bool = False) -> Router:
    """Routes the loggers named in ``loggers``, and their children, through the monitor.

    ``units`` maps logger names to units: a mapping from a logger's name (or a
    parent's: the longest wins) to its unit, or a function of the name; a logger it
    does not name has the unit of the routed logger it is or is below (``tb.scb``:
    ``tb``). Its instance is its own name. ``tags`` maps levels to tags (:data:`DEFAULT_TAGS`).
    ``cocotb_loggers`` routes cocotb's own loggers too.

    A second call routes the loggers it names as well, with its ``units``; a record
    is still printed once. :class:`kestrane_monitor.MonitorNotLoaded` (one line)
    when no monitor is loaded.
    """
    global _router
    mon = _km.monitor()
    roots = list(loggers) + (["cocotb"] if cocotb_loggers else [])
    if _router is None:
        _router = Router(mon, dict(tags) if tags else DEFAULT_TAGS)
        # Loggers made from now on ask the monitor when they are routed.
        logging.setLoggerClass(_routed_class(logging.getLoggerClass()))
        _install_logger_hook(_router)
        _order_streams()
        mon.on_test_limit(_router._limit_reached)
    elif tags:
        _router.tag_of = _tag_table(tags)
        _router.routes.clear()
    _router.add_roots(roots, units)
    return _router


def _install_logger_hook(router: Router) -> None:
    cls = logging.getLoggerClass()
    init = cls.__init__

    @functools.wraps(init)
    def __init__(self, name, level=logging.NOTSET):  # noqa: N807
        init(self, name, level)
        if router.routes_name(name):
            self._kestrane = router.route(name)

    cls.__init__ = __init__


def start() -> None:
    """An entry of cocotb's start-up chain (``PYGPI_USERS``) that calls :func:`install`
    with its defaults, to be listed after ``cocotb.logging:_configure``."""
    install()


# --- a result per test ---


def _names(func: Callable) -> tuple:
    """The running test's name as cocotb's results name it, and its suite: its module."""
    name = None
    try:
        import cocotb.task  # noqa: PLC0415

        task_name = cocotb.task.current_task().get_name()
        if task_name.startswith("Test "):
            name = task_name[len("Test "):]
    except (ImportError, RuntimeError):
        pass
    suite = func.__module__
    # A run named with +mon_test (one run of a regression) names its tests'
    # suite too, so that the runs of a regression name their tests apart.
    try:
        import cocotb  # noqa: PLC0415

        run = cocotb.plusargs.get("mon_test")
        if isinstance(run, str) and run:
            suite = f"{suite}.{run}"
    except (ImportError, AttributeError):
        pass
    return name or func.__qualname__, suite


def _message(status: Optional[_km.Status]) -> str:
    if status is None:
        return "the monitor failed the test"
    detail = status.signature or status.result
    return f"monitor: {status.result}: {detail}" if status.signature else f"monitor: {detail}"


def _checked(func: Callable) -> Callable:
    @functools.wraps(func)
    async def run_checked(*args, **kwargs):
        import cocotb  # noqa: PLC0415
        from cocotb.triggers import Event  # noqa: PLC0415

        mon = _km.monitor()
        name, suite = _names(func)
        event = Event()
        if _router is not None:
            _router.limit_event = event

        async def watch_limit() -> None:
            await event.wait()
            status = mon.status(_km.STATUS_TEST)
            raise AssertionError(_message(status))

        mon.test_begin(name, suite)
        watcher = cocotb.start_soon(watch_limit())
        ended = False
        try:
            await func(*args, **kwargs)
        finally:
            if _router is not None and _router.limit_event is event:
                _router.limit_event = None
            watcher.cancel()
            ended = mon.test_end() == 1
        if ended:
            raise AssertionError(_message(mon.status(_km.STATUS_TEST)))

    return run_checked


def test(_func=None, **kwargs):
    """``cocotb.test`` with the monitor's result: takes the same arguments, and stacks
    with ``cocotb.parametrize`` and the other decorators below it."""

    def decorator(obj):
        import cocotb  # noqa: PLC0415
        from cocotb.regression import TestGenerator  # noqa: PLC0415

        if isinstance(obj, TestGenerator):
            obj.func = _checked(obj.func)
            return cocotb.test(**kwargs)(obj)
        if not inspect.iscoroutinefunction(obj):
            raise TypeError(f"kestrane_monitor.cocotb.test: {obj!r} is not an async function")
        return cocotb.test(**kwargs)(_checked(obj))

    if _func is not None:
        return decorator(_func)
    return decorator


# --- settings passed through ---


def plusargs(results_xml, *, seed: Optional[int] = None, suite: Optional[str] = None,
             test: Optional[str] = None) -> list:
    """The plusargs that give the monitor what the cocotb run is given: its JUnit file
    (``monitor.xml``) beside ``results_xml`` (``COCOTB_RESULTS_FILE``), the random seed
    (``+mon_seed``, cocotb's ``COCOTB_RANDOM_SEED``), the suite and the run's name."""
    import os  # noqa: PLC0415

    folder = os.path.dirname(os.path.abspath(os.fspath(results_xml)))
    args = [f"+mon_junit={os.path.join(folder, 'monitor.xml')}"]
    if seed is not None:
        args.append(f"+mon_seed={seed}")
    if suite:
        args.append(f"+mon_suite={suite}")
    if test:
        args.append(f"+mon_test={test}")
    return args

"""The Kestrane monitor from Python: the monitor that the simulator loaded.

Pure Python over ctypes. :func:`monitor` opens the copy of the monitor that
serves the simulator process (``monitor.vpi`` under Icarus Verilog,
``libmonitor_dpi.so`` linked into a Verilator model) and gives its C API:
messages with their origin, the question whether a message would be shown,
the enables epoch, tests inside one run and the read of the status.

Text always goes to the monitor as a value, never as a format: a ``%`` in it
is printed as it is. Text is sent as UTF-8; a character that is not one
(a lone surrogate) is sent as its escape, and a NUL as ``\\x00``, so that
nothing of a message is cut off.

Every call may come from any thread: the monitor serializes its entry points
with one lock (see the guide's chapter on the C API).
"""

from __future__ import annotations

import ctypes
import os
import shutil
import subprocess
from typing import Callable, Iterator, Optional

__all__ = [
    "MonitorNotLoaded",
    "Monitor",
    "Status",
    "monitor",
    "encode",
    "STATUS_RUN",
    "STATUS_TEST",
]

STATUS_RUN = 0
STATUS_TEST = 1

# The file names under which the monitor can be loaded.
_LIBRARY_NAMES = ("monitor.vpi", "libmonitor_dpi.so", "libmonitor.so")

_NO_MONITOR = (
    "kestrane_monitor: no Kestrane monitor is loaded in this process: load monitor.vpi "
    "(vvp -M DIR -m monitor) or link libmonitor_dpi.so into the Verilator model, or name "
    "the loaded library in KESTRANE_MONITOR"
)


class MonitorNotLoaded(RuntimeError):
    """No copy of the monitor serves this process."""


class _Status(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_uint),
        ("in_test", ctypes.c_int),
        ("failed", ctypes.c_int),
        ("errors", ctypes.c_int),
        ("warnings", ctypes.c_int),
        ("muted_errors", ctypes.c_int),
        ("usage_errors", ctypes.c_int),
        ("simulator_errors", ctypes.c_int),
        ("missing_expected", ctypes.c_int),
        ("limit_reached", ctypes.c_int),
        ("name", ctypes.c_char * 256),
        ("suite", ctypes.c_char * 256),
        ("result", ctypes.c_char * 512),
        ("signature", ctypes.c_char * 512),
    ]


class Status:
    """The counts, the verdict and the signature so far, of the run or of a test."""

    __slots__ = (
        "in_test", "failed", "errors", "warnings", "muted_errors", "usage_errors",
        "simulator_errors", "missing_expected", "limit_reached", "name", "suite", "result",
        "signature",
    )

    def __init__(self, raw: _Status) -> None:
        for field in self.__slots__:
            value = getattr(raw, field)
            if isinstance(value, bytes):
                value = value.decode("utf-8", "replace")
            setattr(self, field, value)
        self.in_test = bool(self.in_test)
        self.failed = bool(self.failed)

    def __repr__(self) -> str:
        return f"Status({self.name!r}: {self.result}{' ' + self.signature if self.signature else ''})"


def encode(text: str) -> bytes:
    """``text`` as the monitor gets it: UTF-8, NUL as ``\\x00``."""
    if "\0" in text:
        text = text.replace("\0", "\\x00")
    return text.encode("utf-8", "backslashreplace")


_LIMIT_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p)


class Monitor:
    """The C API of the copy of the monitor that serves the process."""

    def __init__(self, lib: ctypes.CDLL, path: Optional[str]) -> None:
        self.lib = lib
        self.path = path
        lib.cDispmonAt.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int,
                                   ctypes.c_char_p, ctypes.c_char_p]
        lib.cDispmonAt.restype = ctypes.c_int
        lib.cDispmonEnabled.argtypes = [ctypes.c_char_p, ctypes.c_int]
        lib.cDispmonEnabled.restype = ctypes.c_int
        lib.cDispmonWantedAt.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p]
        lib.cDispmonWantedAt.restype = ctypes.c_int
        lib.ch_dispmon.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
        lib.kestrane_enables_epoch.argtypes = []
        lib.kestrane_enables_epoch.restype = ctypes.c_void_p
        lib.kestrane_test_begin_in.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        lib.kestrane_test_begin_in.restype = None
        lib.kestrane_test_end.argtypes = []
        lib.kestrane_test_end.restype = ctypes.c_int
        lib.kestrane_read_status.argtypes = [ctypes.c_int, ctypes.POINTER(_Status)]
        lib.kestrane_read_status.restype = ctypes.c_int
        lib.kestrane_on_test_limit.argtypes = [_LIMIT_CALLBACK, ctypes.c_void_p]
        lib.kestrane_on_test_limit.restype = None
        self._at = lib.cDispmonAt
        self._wanted = lib.cDispmonWantedAt
        # The epoch, read where the monitor keeps it: no call.
        self.epoch_word = ctypes.c_uint.from_address(lib.kestrane_enables_epoch())
        self._on_limit: Optional[ctypes._CFuncPtr] = None

    def dispmon(self, unit: str, tag: int, text: str, file: Optional[str] = None, line: int = 0,
                instance: Optional[str] = None) -> None:
        """A message of ``unit`` at ``tag`` with its origin; ``text`` is printed as it is."""
        self._at(encode(unit), tag, encode(file) if file else None, line,
                 encode(instance) if instance is not None else None, encode(text))

    def dispmon_bytes(self, unit: bytes, tag: int, text: bytes, file: Optional[bytes], line: int,
                      instance: Optional[bytes]) -> None:
        """:meth:`dispmon` with texts already encoded (see :func:`encode`)."""
        self._at(unit, tag, file, line, instance, text)

    def wanted(self, unit: bytes, tag: int, instance: Optional[bytes] = None) -> bool:
        """Whether a message of ``unit`` at ``tag`` from ``instance`` (both encoded) would be
        shown, expected or recorded now."""
        return self._wanted(unit, tag, instance) != 0

    @property
    def epoch(self) -> int:
        """The enables epoch: an answer of :meth:`wanted` stays right while it reads the same."""
        return self.epoch_word.value

    def ch_dispmon(self, unit: str, tag: int, value: int) -> None:
        self.lib.ch_dispmon(encode(unit), tag, value)

    def test_begin(self, name: str, suite: Optional[str] = None) -> None:
        self.lib.kestrane_test_begin_in(encode(suite) if suite else None, encode(name))

    def test_end(self) -> int:
        """Ends the test in progress: 1 failed, 0 passed, -1 none was in progress."""
        return self.lib.kestrane_test_end()

    def status(self, which: int = STATUS_RUN) -> Optional[Status]:
        raw = _Status()
        raw.size = ctypes.sizeof(_Status)
        if self.lib.kestrane_read_status(which, ctypes.byref(raw)) != 0:
            return None
        return Status(raw)

    def on_test_limit(self, callback: Optional[Callable[[], None]]) -> None:
        """Has ``callback()`` called when a limit ends a test in internal finish. It runs
        under the monitor's lock: it must not call the monitor."""
        if callback is None:
            self.lib.kestrane_on_test_limit(_LIMIT_CALLBACK(), None)
            self._on_limit = None
            return

        def call(_data: Optional[int]) -> None:
            try:
                callback()
            except Exception:  # noqa: BLE001 - nothing may unwind into C
                pass

        self._on_limit = _LIMIT_CALLBACK(call)  # kept alive while the monitor holds it
        self.lib.kestrane_on_test_limit(self._on_limit, None)


def _loaded_paths() -> Iterator[str]:
    """The files of the monitor that this process has mapped."""
    try:
        with open("/proc/self/maps", encoding="utf-8", errors="replace") as maps:
            seen = set()
            for line in maps:
                path = line.rstrip("\n").split(None, 5)[5:] or [""]
                path = path[0]
                if os.path.basename(path) in _LIBRARY_NAMES and path not in seen:
                    seen.add(path)
                    yield path
    except OSError:
        return


def _pkg_config_paths() -> Iterator[str]:
    """The installed monitor, as pkg-config finds it."""
    if not shutil.which("pkg-config"):
        return
    for variable, name in (("vpi_dir", "monitor.vpi"), ("pli_library", None)):
        try:
            value = subprocess.run(
                ["pkg-config", f"--variable={variable}", "kestrane-monitor"],
                capture_output=True, text=True, timeout=10, check=False).stdout.strip()
        except (OSError, subprocess.SubprocessError):
            return
        if value:
            yield os.path.join(value, name) if name else value


def _candidates() -> Iterator[Optional[str]]:
    named = os.environ.get("KESTRANE_MONITOR")
    if named:
        yield named
    yield None  # the process's own scope: a model linked with libmonitor_dpi.so
    yield from _loaded_paths()
    yield from _pkg_config_paths()


def _open(path: Optional[str]) -> Optional[ctypes.CDLL]:
    try:
        if path is None:
            lib = ctypes.CDLL(None)
        else:
            # Only a library that is loaded already: never a second copy.
            lib = ctypes.CDLL(path, mode=os.RTLD_NOLOAD | os.RTLD_LAZY)
    except OSError:
        return None
    try:
        serving = lib.monitor_serving_copy
    except AttributeError:
        return None
    serving.restype = ctypes.c_void_p
    return lib if serving() else None


_monitor: Optional[Monitor] = None


def monitor() -> Monitor:
    """The monitor that serves this process; :class:`MonitorNotLoaded` when none does."""
    global _monitor
    if _monitor is None:
        for path in _candidates():
            lib = _open(path)
            if lib is not None:
                _monitor = Monitor(lib, path)
                break
        else:
            raise MonitorNotLoaded(_NO_MONITOR)
    return _monitor

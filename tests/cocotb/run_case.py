"""Runs one cocotb case of the Python front end and compares what it gives.

    run_case.py SIM WORK CASES NAME [PLUSARG...]

SIM is icarus or verilator. The case runs the guide's bus testbench
(docs/examples/cocotb/run_bus.py) with the test module NAME's .module file
names (test_bus without one), in WORK/NAME, on the build that all cases of
SIM share (WORK/sim_build_SIM, made by the first). It compares:

- the output from the simulator's start (the monitor's boot line, or
  cocotb's first line of the run) to its end, with what differs from machine
  to machine made fixed (paths, times of day, run times), with
  CASES/NAME.SIM.out or CASES/NAME.out;
- the exit status with CASES/NAME.status (0 without one);
- with CASES/NAME.SIM.junit or CASES/NAME.junit: the monitor's JUnit file, read back by junitparser,
  one line per test case, and the test cases of cocotb's results.xml, which
  must be the same tests.

The environment gives the monitor's folders (KESTRANE_MONITOR_LIB,
KESTRANE_MONITOR_VERILOG); CASES/NAME.env may add VAR=VALUE lines (a
value of "-" removes the variable).
"""
import os
import re
import subprocess
import sys
from pathlib import Path

SRC = Path(__file__).resolve().parents[2]
EXAMPLE = SRC / "docs" / "examples" / "cocotb"


def normalize(text: str, work: Path) -> str:
    lines = text.splitlines()
    # What comes before the simulator starts is the build's and cocotb's
    # loader's, and differs with the machine.
    start = next((i for i, line in enumerate(lines)
                  if line.startswith("*** ") or "cocotb.initialize" in line
                  or line.startswith("kestrane_monitor")), 0)
    out = []
    venv = str(Path(sys.executable).resolve().parents[1])
    for line in lines[start:]:
        if re.match(r"^\s+-\.--ns ", line):
            continue  # cocotb's loader, before the simulation
        line = re.sub(r"/[^\s\"']*/lib/python3\.\d+", "PYLIB", line)
        line = line.replace(venv, "VENV").replace(sys.prefix, "VENV")
        line = line.replace(str(work), "WORK").replace(str(SRC), "SRC")
        line = re.sub(r"(File \"SRC/python/kestrane_monitor/[a-z_]+\.py\", line )\d+", r"\1N", line)
        line = re.sub(r"(File \"PYLIB/[^\"]+\", line )\d+", r"\1N", line)
        # cocotb's table of tests: wall-clock times and their ratios.
        match = re.match(r"^(\s*\*\* .*?\s)(\d+\.\d+)\s+\d+\.\d+\s+(?:\d+\.\d+|-\.--)\s+\*\*$", line)
        if match:
            line = f"{match[1]}{match[2]} T R **"
        line = re.sub(r"\.\d+\.xml\b", ".PID.xml", line)
        out.append(line.rstrip())
    return "\n".join(out) + "\n"


def junit_lines(work: Path) -> str:
    import junitparser  # noqa: PLC0415

    lines = []
    monitor = junitparser.JUnitXml.fromfile(str(work / "results" / "monitor.xml"))
    cocotb = junitparser.JUnitXml.fromfile(str(work / "results" / "results.xml"))
    ours = []
    for suite in monitor:
        for case in suite:
            result = case.result[0] if case.result else None
            kind = type(result).__name__.lower() if result is not None else "passed"
            message = (result.message or "").splitlines()[0] if result is not None else ""
            message = message.replace(str(SRC), "SRC")
            lines.append(f"{case.classname} {case.name}: {kind} {message}".rstrip())
            ours.append((case.classname, case.name))
    theirs = [(case.classname, case.name) for suite in cocotb for case in suite]
    lines.append(f"results.xml has the same tests: {sorted(theirs) == sorted(ours)}")
    return "\n".join(lines) + "\n"


def compare(what: str, expected_file: Path, actual: str) -> bool:
    expected = expected_file.read_text(encoding="utf-8") if expected_file.exists() else ""
    if expected == actual:
        return True
    import difflib  # noqa: PLC0415

    sys.stdout.write(f"{what} differs from {expected_file}:\n")
    sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                               str(expected_file), "actual"))
    return False


def main() -> int:
    sim, work, cases, name = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    plusargs = sys.argv[5:]
    run_dir = work / name
    run_dir.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ)
    env["SIM_BUILD"] = str(work / f"sim_build_{sim}")
    env["COCOTB_RESULTS_FILE"] = str(run_dir / "results" / "results.xml")
    env.setdefault("COCOTB_RANDOM_SEED", "1")
    env["PYTHONPATH"] = os.pathsep.join([str(cases), str(SRC / "python"), str(EXAMPLE)])
    module = cases / f"{name}.module"
    env["COCOTB_TEST_MODULES"] = module.read_text().strip() if module.exists() else "test_bus"
    extra = cases / f"{name}.env"
    if extra.exists():
        for line in extra.read_text().splitlines():
            if "=" in line:
                key, value = line.split("=", 1)
                if value == "-":
                    env.pop(key, None)
                else:
                    env[key] = value
    run = subprocess.run([sys.executable, str(EXAMPLE / "run_bus.py"), sim, *plusargs],
                         cwd=run_dir, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         check=False)
    output = normalize(run.stdout.decode("utf-8", "replace"), run_dir)
    (run_dir / "actual.out").write_text(output, encoding="utf-8")
    expected = cases / f"{name}.{sim}.out"
    if not expected.exists():
        expected = cases / f"{name}.out"
    ok = compare("output", expected, output)
    status_file = cases / f"{name}.status"
    status = int(status_file.read_text()) if status_file.exists() else 0
    if run.returncode != status:
        print(f"exit status {run.returncode}, expected {status}")
        ok = False
    junit = cases / f"{name}.{sim}.junit"
    if not junit.exists():
        junit = cases / f"{name}.junit"
    if junit.exists():
        ok = compare("the JUnit files", junit, junit_lines(run_dir)) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

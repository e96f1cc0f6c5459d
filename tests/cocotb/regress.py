"""A regression of the guide's cocotb testbench, rolled up:

    regress.py SIM WORK ROLLUP RUNS EXPECTED

runs the bus testbench RUNS times (two at a time, seeds 1 to RUNS), each in
WORK/regress/run-N on the build of the cocotb cases (its name run-N, which
its tests' suite carries), and rolls up every run's
folder, where cocotb's results.xml and the monitor's monitor.xml both name
the run's three tests. The roll-up must count each test once (3 x RUNS),
exit 1 (tests failed) and print the table of EXPECTED, with the folder of
the runs as WORK.
"""
import os
import shutil
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SRC = Path(__file__).resolve().parents[2]
sim, work, rollup, runs, expected = sys.argv[1], Path(sys.argv[2]).resolve(), sys.argv[3], int(sys.argv[4]), Path(sys.argv[5])
top = work / "regress"
shutil.rmtree(top, ignore_errors=True)
env = dict(os.environ)
env["SIM_BUILD"] = str(work / f"sim_build_{sim}")
env["PYTHONPATH"] = os.pathsep.join([str(SRC / "python"), str(SRC / "docs" / "examples" / "cocotb")])


def run(n: int) -> int:
    folder = top / f"run-{n}"
    folder.mkdir(parents=True, exist_ok=True)
    run_env = dict(env, COCOTB_RANDOM_SEED=str(n),
                   COCOTB_RESULTS_FILE=str(folder / "results" / "results.xml"))
    with open(folder / "output", "wb") as out:
        return subprocess.run([sys.executable, str(SRC / "docs/examples/cocotb/run_bus.py"), sim,
                               "+maxerror=10", f"+mon_test=run-{n}"], cwd=folder, env=run_env, stdout=out,
                              stderr=subprocess.STDOUT, check=False).returncode


with ThreadPoolExecutor(max_workers=2) as pool:
    statuses = list(pool.map(run, range(1, runs + 1)))
failed = [n for n, status in enumerate(statuses, 1)
          if status != 1 or not (top / f"run-{n}" / "results" / "monitor.xml").exists()]
if failed:
    print(f"runs {failed} did not exit with status 1 (two of their tests fail) with their results")
    print((top / f"run-{failed[0]}" / "output").read_text(errors="replace"))
    sys.exit(1)
table = subprocess.run([rollup, "--expect", str(3 * runs), str(top)],
                       capture_output=True, text=True, check=False)
text = re.sub(r"/[^\s]*/lib/python3\.\d+", "PYLIB", table.stdout)
text = text.replace(str(work), "WORK").replace(str(SRC), "SRC")
ok = True
if table.returncode != 1:
    print(f"kestrane-rollup: exit status {table.returncode}, expected 1: {table.stderr}")
    ok = False
if text != expected.read_text():
    import difflib  # noqa: PLC0415

    sys.stdout.writelines(difflib.unified_diff(expected.read_text().splitlines(True),
                                               text.splitlines(True), str(expected), "actual"))
    ok = False
(top / "table.out").write_text(text)
sys.exit(0 if ok else 1)

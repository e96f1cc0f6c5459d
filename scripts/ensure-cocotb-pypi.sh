#!/usr/bin/env bash
# Installs cocotb, which the tests of the Python front end run under, from
# PyPI into a virtual environment of its own:
#
#   ensure-cocotb-pypi.sh VENV
#
# prints VENV/bin/python once it is there, or one line that says why it is
# not, and then exits 0; with MONITOR_REQUIRE_COCOTB_PYPI set (continuous
# integration sets it) it exits 1 instead, since a run there must not leave
# those tests out.
#
# Every package is pinned by version, its dependencies too (--no-deps):
# cocotb 2.1.0 with what it imports (find_libpython, pytest and pytest's
# own), and junitparser, which reads the result files back.
set -euo pipefail
venv=$1
pins=(cocotb==2.1.0 find_libpython==0.5.1 pytest==9.2.0 pluggy==1.7.0 iniconfig==2.3.1
      packaging==26.4 Pygments==2.21.1 junitparser==5.0.3)

unavailable() {
  if [ -n "${MONITOR_REQUIRE_COCOTB_PYPI:-}" ]; then
    echo "cocotb 2.1.0 (from PyPI) is not installed: $1; MONITOR_REQUIRE_COCOTB_PYPI requires it"
    exit 1
  fi
  echo "cocotb 2.1.0 (from PyPI) is not installed: $1; the cocotb tests are left out"
  exit 0
}

stamp="$venv/.installed"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${pins[*]}" ] && "$venv/bin/python" -c 'import cocotb, junitparser' 2>/dev/null; then
  echo "$venv/bin/python"
  exit 0
fi
rm -rf "$venv"
mkdir -p "$(dirname "$venv")"
python3 -m venv "$venv" > /dev/null 2>&1 || unavailable "python3 -m venv failed (install python3-venv)"
# cocotb embeds the interpreter it runs under: it needs its shared library.
"$venv/bin/python" -c 'import sys, sysconfig; sys.exit(0 if sysconfig.get_config_var("Py_ENABLE_SHARED") else 1)' \
  || { rm -rf "$venv"; unavailable "python3 has no shared library (libpython), which cocotb needs"; }
if ! log=$("$venv/bin/pip" install --quiet --disable-pip-version-check --no-deps --only-binary :all: \
            --timeout 60 --retries 2 "${pins[@]}" 2>&1); then
  rm -rf "$venv"
  unavailable "PyPI cannot be reached or refused it ($(printf '%s' "$log" | tail -n 1))"
fi
echo "${pins[*]}" > "$stamp"
echo "$venv/bin/python"

#!/usr/bin/env bash
# Generates the nothing-lost testbench with a fixed seed and runs it as an
# end-to-end case, compared byte for byte with its generated expected output
# and log, its exit status checked, and its JSON-lines record and report
# checked against the generator's model (check_generated.py).
#
#   run_generated.sh MODE LIBRARY SEED [PYTHON]
#
# SIM_WRAPPER and SIM_STDERR_FAILS reach run_case.sh as they are.
set -euo pipefail
mode=$1 lib=$2 seed=$3 python=${4:-python3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/nothing-lost-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$python" "$here/gen_messages.py" --seed "$seed" --count 300 --dir "$work" --name nothing_lost
"$here/../sim/run_case.sh" "$mode" "$lib" "$work" nothing_lost

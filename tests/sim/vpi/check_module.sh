#!/usr/bin/env bash
# Checks the native VPI module against the PLI 1.0 library it is built from:
#   - it exports the library's names plus vlog_startup_routines and
#     vlog_startup_routines_bootstrap, and no others;
#   - every TF routine that the library leaves to the simulator is defined
#     inside the module, with local binding, and none is left undefined.
#
#   check_module.sh MONITOR_VPI LIBMONITOR_SO EXPORTS_TXT
set -euo pipefail
module=$1 library=$2 exports=$3
here=$(cd "$(dirname "$0")" && pwd)
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
{ cat "$exports"; echo vlog_startup_routines; echo vlog_startup_routines_bootstrap; } | sort > "$expected"
"$here/../../check_exports.sh" "$module" "$expected"

tf_pattern='^(tf_|mc_|io_)'
routines=$(nm -u "$library" | awk '{print $NF}' | grep -E "$tf_pattern" | sort)
if [ -z "$routines" ]; then
  echo "$library leaves no TF routine undefined" >&2
  exit 1
fi
failed=0
undefined=$(nm -u "$module" | awk '{print $NF}' | grep -E "$tf_pattern" || true)
if [ -n "$undefined" ]; then
  echo "TF routines left to the simulator by $module:" $undefined >&2
  failed=1
fi
for routine in $routines; do
  # A local text symbol: defined here and bound inside the module.
  if ! nm "$module" | awk -v r="$routine" '$2 == "t" && $3 == r { found = 1 } END { exit !found }'; then
    echo "$routine is not defined locally in $module" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "TF routines bound inside the module:" $routines
exit "$failed"

#!/usr/bin/env bash
# Every option of options.table, given in KESTRANE_MONITOR_OPTIONS, does what
# it does on the command line: for each row, the run with the option's words
# in the environment prints and writes the same as the run with them on the
# command line (the "Options from" notice aside, whose text echoes the
# variable), with the same exit status, and differs from the run without
# them, so that a row whose option is not applied fails.
#
#   env_options.sh cadpli|vpi LIBRARY TABLE VERILOG_FILE
#   env_options.sh dpi MODEL TABLE
#
# cadpli and vpi run VERILOG_FILE in Icarus with the library LIBRARY loaded
# that way; dpi runs the Verilator model MODEL. SIM_WRAPPER, when set, is put
# in front of the simulator.
set -euo pipefail
mode=$1 target=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") table=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/env-options-XXXXXX")
trap 'rm -rf "$work"' EXIT
case $mode in
  dpi) sim=("$target") ;;
  cadpli|vpi)
    iverilog -o "$work/sim.vvp" "$4"
    if [ "$mode" = cadpli ]; then
      sim=(vvp -n -mcadpli "$work/sim.vvp" "-cadpli=$target:monitor_pli_boot")
    else
      sim=(vvp -n -M "$(dirname "$target")" -m "$(basename "$target" .vpi)" "$work/sim.vvp")
    fi ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

# A plusarg that is no option stands in the environment of the runs whose
# option is on the command line, so that every run has the notice.
marker=+kestrane_table_marker

# run NAME ENVIRONMENT WORDS...: runs the simulator in the folder NAME, with
# KESTRANE_MONITOR_OPTIONS set to ENVIRONMENT, and leaves there its output
# (out), its exit status (status) and the files it wrote, each with what
# differs between the two ways of giving an option left out: the text of the
# "Options from" notice, the command line and the times of a JUnit file.
run() {
  local dir=$work/$1 env=$2
  shift 2
  rm -rf "$dir" && mkdir "$dir"
  local status=0
  # shellcheck disable=SC2086
  (cd "$dir" && KESTRANE_MONITOR_OPTIONS=$env ${SIM_WRAPPER:-} "${sim[@]}" "$@") \
    > "$dir/out" 2> "$dir/err" || status=$?
  echo "$status" > "$dir/status"
  cat "$dir/err" >> "$dir/out" && rm "$dir/err"
  for file in "$dir"/*; do
    sed -i -E -e 's/(Options from KESTRANE_MONITOR_OPTIONS).*/\1/' \
      -e '/^- [^ ]*:[0-9]+: Verilog \$finish/d' \
      -e 's/(time|timestamp)="[^"]*"/\1=""/g' \
      -e 's/(name="(command_line|command_argv|working_folder)" value=")[^"]*/\1/' "$file"
  done
}

failed=0 rows=0
while IFS= read -r line; do
  case $line in ''|'#'*) continue ;; esac
  read -r -a option <<< "${line%%|*}"
  read -r -a common <<< "${line#*|}"
  rows=$((rows + 1))
  run base "$marker" "${common[@]}"
  run command_line "$marker" "${option[@]}" "${common[@]}"
  run environment "${option[*]}" "${common[@]}"
  if ! diff -ru "$work/command_line" "$work/environment" > "$work/diff"; then
    echo "$line: the environment gives another run than the command line:"
    cat "$work/diff"
    failed=1
  elif diff -rq "$work/base" "$work/command_line" > /dev/null; then
    echo "$line: the option changes nothing in this run; the row tests nothing"
    failed=1
  fi
done < "$table"
[ "$rows" -gt 0 ] || { echo "no rows in $table"; exit 1; }
echo "$rows rows"
exit "$failed"

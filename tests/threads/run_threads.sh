#!/usr/bin/env bash
# Runs the threads case through one host, with the libraries built under
# ThreadSanitizer (halt_on_error: a race ends the run, exit status 66), and
# checks its output with check_threads.py.
#
#   run_threads.sh vpi|cadpli LIBDIR HERE VERILOG_DIR
#   run_threads.sh dpi LIBDIR HERE VERILOG_DIR VERILATOR WORK
set -euo pipefail
mode=$1 lib=$2 here=$3 verilog=$4
threads=4 calls=300
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 report_signal_unsafe=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/threads-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
case $mode in
  vpi|cadpli)
    iverilog -I "$verilog" -o "$work/threads.vvp" "$here/threads.v"
    if [ "$mode" = vpi ]; then
      load=(-M "$lib" -m monitor -m thread_calls)
    else
      load=(-mcadpli -M "$lib" -m thread_calls)
    fi
    plus=(+mon_summary)
    [ "$mode" = cadpli ] && plus+=("-cadpli=$lib/libmonitor.so:monitor_pli_boot")
    # vvp itself is not built with ThreadSanitizer: its runtime comes first.
    LD_PRELOAD=$LIBTSAN vvp -n "${load[@]}" "$work/threads.vvp" "${plus[@]}" > "$work/out" 2>&1 || status=$?
    ;;
  dpi)
    verilator=$5 build=$6
    rm -rf "$build"
    "$verilator" --binary --vpi --top-module top -Mdir "$build" +incdir+"$verilog" \
      "$verilog/kestrane_monitor_pkg.sv" "$here/threads.sv" "$here/thread_calls.c" \
      -CFLAGS "-fsanitize=thread -I$(dirname "$here")/../include" \
      -LDFLAGS "-fsanitize=thread -L$lib -lmonitor_dpi -Wl,-rpath,$lib" > "$work/build.log" 2>&1 ||
      { cat "$work/build.log"; exit 1; }
    TSAN_OPTIONS="$TSAN_OPTIONS suppressions=$here/verilator.tsan.supp" \
      "$build/Vtop" +mon_summary > "$work/out" 2>&1 || status=$?
    ;;
esac
if [ "$status" != 0 ]; then
  cat "$work/out"
  echo "exit status $status, expected 0"
  exit 1
fi
python3 "$here/check_threads.py" "$work/out" "$threads" "$calls" || { cat "$work/out"; exit 1; }

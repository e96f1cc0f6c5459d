#!/usr/bin/env bash
# The JUnit file of +mon_junit through one loader, as CI tools read it
# (check_junit.py): a passed run, failed runs with other values (the same
# message, their signature), a usage error, a run killed by SIGKILL (the
# placeholder: an error NOT_FINISHED), a run ended by SIGTERM (an error), a
# path that cannot be written (one line and a usage error), a run that a
# Verilator model ends itself with $stop (an error), a waived error
# (passed, counted as a property), the testbench's own $error, $fatal and
# $stop, a run that never calls the monitor (its result comes all the same,
# and when it hangs, its placeholder), and the names
# {suite}, {test}, {seed} and {pid} in the paths of the result files, and
# options from KESTRANE_MONITOR_OPTIONS.
#
#   run_junit.sh MODE LIBRARY DIR
#
# DIR holds junit_tb.v and check_junit.py. MODE cadpli or vpi runs
# junit_tb.v in Icarus with the library LIBRARY; MODE dpi runs the Verilator
# model LIBRARY, built from tests/dpi/cases/junit.sv.
set -euo pipefail
# shellcheck source=junit_setup.sh
. "$(dirname "$0")/junit_setup.sh"
junit_setup junit "$@"
if [ "$mode" = dpi ]; then
  fail_site=junit.sv:27 usage_site=junit.sv:23
  # The text comes finished from the SystemVerilog side: it is masked.
  fail_text='read back <N>, expected "<S>"'
else
  fail_site=junit_tb.v:12 usage_site=junit_tb.v:10
  # The text of the call's format, with a marker for each value.
  fail_text='read back <d>, expected "<d>"'
fi
check="$dir/check_junit.py"
failed=0
# SIM_WRAPPER, when set, is put in front of the simulator (a memory checker).
# shellcheck disable=SC2086
# A report of the checker ("==PID== ...") fails the case.
run() {
  ${SIM_WRAPPER:-} "${sim[@]}" +maxerror=5 +maxwarning=5 "$@" > out.txt 2>&1 || true
  if grep -q '^==[0-9]*==' out.txt; then cat out.txt; failed=1; fi
}
expect() { "$check" "$@" || { cat out.txt; failed=1; }; }

simulator=$([ "$mode" = dpi ] && echo Verilator || echo "Icarus Verilog")
run +mon_junit=pass.xml +pass +mon_suite=regress +mon_test=smoke
expect pass.xml passed suite=regress test=smoke property.result=PASSED \
  "property.simulator=$simulator"

# A waived error fails nothing; the file counts what the waivers took.
run +mon_junit=waived.xml +v=3 "+mon_waive=cpu:49:read back"
expect waived.xml passed property.waived=1

signature="[0-9a-f]{8} ERROR cpu $fail_site $fail_text"
for v in 3 41; do
  run +mon_junit=fail.$v.xml +v=$v +mon_seed=$v +mon_log=run.$v.log
  expect fail.$v.xml failure type=ERRORS "message=$signature
read back $v, expected \"$((v + 1))\"" test=top-seed-$v \
    log=run.$v.log property.seed=$v "body=read back $v, expected &?\"?$((v + 1))"
done
# The message's first line, the signature, is the same for both; its second
# is the run's own text.
if [ "$(grep -o 'message="[^&]*' fail.3.xml)" != "$(grep -o 'message="[^&]*' fail.41.xml)" ]; then
  echo "two runs failing on one check have other signatures"
  failed=1
fi
if grep -q $'\001' fail.3.xml; then
  echo "a control byte reached the XML"
  failed=1
fi

run +mon_junit=usage.xml +usage +seed=7
expect usage.xml failure type=USAGE "message=[0-9a-f]{8} USAGE $usage_site tag out of range" \
  test=top-seed-7 property.usage_errors=1

# A run that ends without its end: the placeholder stands, and reads as an
# error; SIGTERM and SIGHUP let the monitor write the result, an error too,
# also when the signal comes twice, back to back. A Verilator model's own
# main leaves these signals at their default: the process ends as by
# SIGKILL. So does a run that hangs before its first call of the monitor.
for variant in hang quiet; do
  hang=(+hang)
  [ "$variant" = quiet ] && hang=(+no_call +hang_quiet)
  for sent in KILL TERM HUP TERM.TERM; do
    # Emptied first: the wait below must not see the line of the run before.
    : > out.txt
    # shellcheck disable=SC2086
    ${SIM_WRAPPER:-} "${sim[@]}" +mon_junit=$sent.$variant.xml "${hang[@]}" > out.txt 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do grep -q running out.txt && break; sleep 0.05; done
    for signal in ${sent//./ }; do kill -"$signal" "$pid"; done
    { wait $pid || true; } 2>/dev/null
    signal=${sent%%.*}
    if [ "$signal" = KILL ] || [ "$mode" = dpi ]; then
      expect $sent.$variant.xml error type=NOT_FINISHED 'message=the simulation did not finish'
    else
      expect $sent.$variant.xml error type=INTERRUPTED \
        "message=[0-9a-f]{8} RESULT interrupted by SIG$signal"
    fi
  done
done
ls ./*.part 2>/dev/null && { echo "a file beside a result was left"; failed=1; }

touch afile
run +mon_junit=afile/r.xml +pass +mon_exit_status
if ! grep -q '^ERROR(mon_junit): cannot make the folder "afile" of "afile/r.xml": ' out.txt ||
   ! grep -q '^MONITOR RESULT: FAILED (1 usage error)$' out.txt; then
  echo "a path that cannot be written:"; cat out.txt; failed=1
fi

# One setting gives every run its own files: the names in the paths.
mkdir res
run "+mon_junit=res/{suite}.{test}.{seed}.{pid}.xml" "+mon_log=res/{test}.log" +mon_seed=9 +pass \
  +mon_suite=alu
junit=(res/alu.alu-seed-9.9.*.xml)
if [ ! -f res/alu-seed-9.log ] || [ ${#junit[@]} != 1 ] || [ ! -f "${junit[0]}" ]; then
  echo "the names in the paths:"; ls res; failed=1
else
  pid=${junit[0]#res/alu.alu-seed-9.9.}
  [[ ${pid%.xml} =~ ^[0-9]+$ ]] || { echo "{pid} gave ${pid%.xml}"; failed=1; }
  expect "${junit[0]}" passed suite=alu test=alu-seed-9 log=res/alu-seed-9.log
fi
# Options set once in the environment; the command line's win.
mkdir env
KESTRANE_MONITOR_OPTIONS='+mon_junit=env/{suite}.xml  +mon_suite=fromenv +mon_exit_status stray' \
  run +mon_suite=cmd +v=5
expect env/cmd.xml failure suite=cmd
for line in 'disp\[top\]: Options from KESTRANE_MONITOR_OPTIONS, read before the command line.s: +mon_junit=env/{suite}.xml  +mon_suite=fromenv +mon_exit_status stray$' \
            'disp\[top\]: +mon_suite=fromenv of KESTRANE_MONITOR_OPTIONS is overridden by the command line$' \
            '^ERROR(KESTRANE_MONITOR_OPTIONS): "stray" is not a plusarg; it is left out$' \
            '^MONITOR RESULT: FAILED (1 error, 1 usage error)$'; do
  grep -q -- "$line" out.txt || { echo "no line $line:"; cat out.txt; failed=1; }
done
# The testbench's own $error, $fatal and $stop: under Icarus, $error is a
# simulator error and $fatal and $stop end the run, which the result names;
# a Verilator model ends all three itself (at its error limit of 1), and its
# last callback writes the result, an error.
for end in error fatal stop; do
  run +mon_junit=$end.xml +own_end +$end
  if [ "$mode" = dpi ]; then
    expect $end.xml error type=STOP 'message=[0-9a-f]{8} RESULT ended by \$stop' \
      'body=MONITOR RESULT: FAILED \(ended by \$stop, 1 simulator error\)' \
      property.result=FAILED property.simulator_errors=1
  elif [ "$end" = error ]; then
    expect $end.xml failure type=ERRORS $'message=[0-9a-f]{8} RESULT <N> simulator error\n1 simulator error' \
      'body=MONITOR RESULT: FAILED \(1 simulator error\)' property.simulator_errors=1
  elif [ "$end" = fatal ]; then
    expect $end.xml error type=FATAL 'message=[0-9a-f]{8} RESULT ended by \$fatal' \
      'body=MONITOR RESULT: FAILED \(ended by \$fatal, 1 simulator error\)' \
      property.result=FAILED property.simulator_errors=1
  else
    expect $end.xml error type=STOP 'message=[0-9a-f]{8} RESULT ended by \$stop' \
      'body=MONITOR RESULT: FAILED \(ended by \$stop\)' property.result=FAILED
  fi
done
# A run that never calls the monitor has its result, under the top-level
# module's name; so has a run whose first call comes from the package, as
# class code sends it under Verilator.
run "+mon_junit={suite}.quiet.xml" +no_call
expect top.quiet.xml passed suite=top test=top property.result=PASSED
run "+mon_junit={suite}.{test}.xml" +from_class +pass
expect top.top.xml passed suite=top test=top
run "+mon_log=/dev/null/{seed}.log" +pass +mon_exit_status
if ! grep -q '^ERROR(mon_log): cannot make the folder "/dev/null" of "/dev/null/none.log": ' out.txt ||
   ! grep -q '^MONITOR RESULT: FAILED (1 usage error)$' out.txt; then
  echo "a log path that cannot be written:"; cat out.txt; failed=1
fi
exit "$failed"

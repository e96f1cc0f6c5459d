# Sourced by the checks of +mon_junit: the arguments MODE LIBRARY DIR made
# absolute, a fresh work folder (removed at exit) as the current one, and in
# sim the simulator's command: for MODE cadpli or vpi, Icarus running
# junit_tb.v of DIR (built there as sim.vvp) with the library LIBRARY; for
# MODE dpi, the Verilator model LIBRARY of tests/dpi/cases/junit.sv.
#
#   junit_setup NAME MODE LIBRARY DIR     (NAME names the work folder)
junit_setup() {
  mode=$2 lib=$(cd "$(dirname "$3")" && pwd)/$(basename "$3") dir=$(cd "$4" && pwd)
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  if [ "$mode" = dpi ]; then
    sim=("$lib")
    return
  fi
  cp "$dir/junit_tb.v" .
  iverilog -o sim.vvp junit_tb.v
  case $mode in
    cadpli) sim=(vvp -n -mcadpli sim.vvp "-cadpli=$lib:monitor_pli_boot") ;;
    vpi) sim=(vvp -n -M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" sim.vvp) ;;
  esac
}

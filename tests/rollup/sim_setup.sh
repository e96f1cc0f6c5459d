# Sourced by the scripts of real runs: the arguments MODE LIBRARY ROLLUP DIR
# made absolute, a fresh work folder (removed at exit) as the current one,
# the testbench TESTBENCH (relative to DIR) built there as sim.vvp, and the
# simulator's command through the loader MODE (cadpli or vpi) in sim. With
# MODE dpi, LIBRARY is a Verilator model built with the DPI-C library, and
# the command. as_run then prints the roll-up's table with the rerun lines of
# this folder and this simulator's command ("cd WORK && SIMULATOR ARGS...")
# written "SIM ARGS...", so that one expected table serves every loader.
#
#   sim_setup TESTBENCH MODE LIBRARY ROLLUP DIR
sim_setup() {
  local testbench=$1
  mode=$2 lib=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
  rollup=$(cd "$(dirname "$4")" && pwd)/$(basename "$4") dir=$(cd "$5" && pwd)
  work=$(mktemp -d "${TMPDIR:-/tmp}/rollup-sims-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  if [ "$mode" = dpi ]; then
    sim=("$lib")
    return
  fi
  cp "$dir/$testbench" .
  iverilog -o sim.vvp "$(basename "$testbench")"
  case $mode in
    cadpli) sim=(vvp -n -mcadpli sim.vvp "-cadpli=$lib:monitor_pli_boot") ;;
    vpi) sim=(vvp -n -M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" sim.vvp) ;;
  esac
}

as_run() { sed "s|^        rerun: cd $work \&\& ${sim[*]} |        rerun: SIM |" "$@"; }

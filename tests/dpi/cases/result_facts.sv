// The runs of the check of what a result records of its run through DPI-C
// (tests/sim/results/run_result_facts.sh): a notice, then +n=N failing checks,
// one line each.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int n;
  initial begin
    if (!$value$plusargs("n=%d", n)) n = 1;
    dispmon("cpu", 30, "running");
    for (int i = 1; i <= n; i++) dispmon("cpu", 49, $sformatf("check %0d failed", i));
    #5 $finish;
  end
endmodule

// The simulator's own errors and its own end of the run. +error sends an
// $error, +assert fails an immediate assertion (the case is verilated with
// --assert), +stop calls $stop and +fatal $fatal. The model counts each in
// its context and, at its error limit (+verilator+error+limit+N, default 1),
// aborts the process (status 134) after its own "Verilog $stop" line. The
// monitor's report, result files and recorded messages come in the model's
// last callback then; without an option of the monitor's, the output is
// the model's alone. An error after the last call of the monitor still
// counts: the final block of the include file reads the count.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "start");
    dispmon("tb", MON_TAG_DEBUG, "debug before the end");
    #5;
    if ($test$plusargs("error")) $error("checked %0d", 3);
    if ($test$plusargs("assert")) assert (1 == 2) else $error("assertion %0d", 4);
    if ($test$plusargs("stop")) $stop;
    if ($test$plusargs("fatal")) $fatal(1, "gave up");
    $display("after the checks");
    #5;
    if ($test$plusargs("late")) $error("after the last message");
    $finish;
  end
endmodule

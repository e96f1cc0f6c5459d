// A fatal error of the model's own: a design that does not converge. The
// model aborts the process as at $stop, but no error was counted first, so
// the reason is "ended by the simulator" and the JUnit result an <error> of
// type FATAL. The case is verilated with -Wno-UNOPTFLAT.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  logic a = 0, b;
  logic go = 0;
  assign b = go ? ~a : a;
  always @(b) a = b;
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "start");
    #5 go = 1;
    #5 $finish;
  end
endmodule

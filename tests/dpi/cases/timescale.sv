// A testbench with its own `timescale, built with the guide's command: the
// package, which has none, builds beside it.
`timescale 1ns/1ps
module top;
  import kestrane_monitor_pkg::*;
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "at start");
    #5 dispmon("tb", MON_TAG_WARNING, "after a delay of 5ns");
    $finish;
  end
endmodule

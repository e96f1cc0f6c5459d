// The testbench of the options table (env_options.sh) for DPI-C: each option
// of the table changes what this run prints or writes.
`timescale 1ns/1ps
module sub;
  `include "kestrane_monitor.svh"
  initial #2 dispmon("cpu", 5, "debug of cpu in u1");
endmodule

module top;
  `include "kestrane_monitor.svh"
  sub u1();
  initial begin
    #1 dispmon("cpu", 5, "debug of cpu");
    dispmon("cpu", 20, "info of cpu");
    dispmon("chk", 31, "the checker ran");
    dispmon("dma", 48, "a warning");
    dispmon("dma", 49, "a first error");
    dispmon("dma", 49, "a second error");
    #3 dispmon("cpu", 30, "done");
    $finish;
  end
endmodule

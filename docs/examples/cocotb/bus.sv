`timescale 1ns/1ps
// A bus checker: it reports each value that the testbench strobes in, and an
// error for the one value the bus must never carry.
module top(input logic [7:0] data, input logic strobe, input logic internal_finish);
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  always @(posedge strobe) begin
    if (data == 8'hff) `DISPMON("bus", 49, ("bad data %h", data));
    else `DISPMON("bus", 30, ("data %h", data));
    `DISPMON("bus", 5, ("strobe seen"));
  end
  // The testbench may choose the internal finish: a limit then ends the test.
  always @(posedge internal_finish) enable_dispmon_finish(MON_FINISH_INTERNAL);
endmodule

`timescale 1ns/1ps
`include "monitor.vh"
// A bus checker: it reports each value that the testbench strobes in, and an
// error for the one value the bus must never carry.
module top(input wire [7:0] data, input wire strobe, input wire internal_finish);
  always @(posedge strobe) begin
    if (data == 8'hff) $dispmon("bus", 49, "bad data %h", data);
    else $dispmon("bus", 30, "data %h", data);
    $dispmon("bus", 5, "strobe seen");
  end
  // The testbench may choose the internal finish: a limit then ends the test.
  always @(posedge internal_finish) $enable_dispmon_finish(1);
endmodule

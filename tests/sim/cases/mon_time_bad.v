// A +mon_time value that names no unit gets one notice; the time stays in
// ticks.
`timescale 1ns/1ps
module top;
  initial begin
    #5 $dispmon("tb", 30, "still in ticks");
  end
endmodule

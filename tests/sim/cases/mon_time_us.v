// +mon_time=us,2 under `timescale 1ps/1ps, also beyond 2^32 ticks.
`timescale 1ps/1ps
module top;
  initial begin
    #1500 $dispmon("tb", 30, "1500 ticks: %t");
    #4993499 $dispmon("tb", 30, "4994999 ticks: %t");
    #1 $dispmon("tb", 30, "4995000 ticks, rounded half up: %t");
    #(64'd4289972296) $dispmon("tb", 30, "2^32 ticks: %t");
  end
endmodule

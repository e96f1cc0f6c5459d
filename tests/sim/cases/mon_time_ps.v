// +mon_time=ps under `timescale 1ns/1ns: a unit finer than the precision.
`timescale 1ns/1ns
module top;
  initial begin
    #5 $dispmon("tb", 30, "5 ticks: %t");
  end
endmodule

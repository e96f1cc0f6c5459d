// Started with +mon_time=ns,3: the prefix shows the time in ns with three
// decimals. %t still gives the ticks, here of 1 ps.
`timescale 1ns/1ps
module top;
  initial begin
    #5 $dispmon("tb", 30, "%%t gives %t");
    #1.2344 $dispmon("tb", 49, "rounded to the precision of 1 ps first");
  end
endmodule

// +mon_time=ns,3 under `timescale 1ns/1ps: the tag string shows the time in
// ns with three decimals, rounded half up; %t stays in ticks.
`timescale 1ns/1ps
module top;
  initial begin
    $dispmon("tb", 30, "at the start");
    #5 $dispmon("tb", 30, "%%t gives %t");
    #1.2344 $writemon("tb", 30, "a line begun ");
    #0.0005 $dispmon("tb", 30, "and ended later");
    $dispmon("tb", 48, "two\nlines");
  end
endmodule

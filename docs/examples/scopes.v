// Debug for one core of four: +mon_scope turns on the debug tags of "cpu"
// in top.core2 only, and info for every cache below a core. At run time a
// later rule wins: $ch_dispmon_scope switches the debug off again for every
// core whose name matches top.core?. +mon_scope=top.core2:cpu=1=1
// +mon_scope=top.*.l2c:cache=20=1
module cache;
  always @(top.tick) $dispmon("cache", 25, "fill from %m");
endmodule

module core #(parameter ID = 0);
  cache l2c();
  always @(top.tick) #ID $dispmon("cpu", 5, "fetch in core %0d", ID);
endmodule

module top;
  event tick;
  core #(0) core0();
  core #(1) core1();
  core #(2) core2();
  core #(3) core3();
  initial begin
    #10 -> tick;
    #10 $ch_dispmon_scope("top.core?", "cpu", 5, 0);
    -> tick;
  end
endmodule

// With Icarus's cadpli module loaded first, its TF routines are global in the
// simulator process; the monitor in monitor.vpi still calls its own. Had
// Icarus's routines captured the calls, the time 4294967300 would print as
// "100000004".
`timescale 1ps/1ps
module top;
  initial #4294967300 $dispmon("t", 0, "at %t, in %m");
endmodule

// +mon_time=ns in a design without `timescale: Icarus counts its delays in
// seconds, and the monitor says so once, next to its notice of the unit.
module top;
  initial #2 $dispmon("tb", 30, "two steps of #1 later");
endmodule

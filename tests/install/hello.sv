// The same testbench in SystemVerilog, against the installed package and
// include file and libmonitor_dpi.so: it prints what hello.v prints.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "installed monitor loaded");
    `DISPMON("tb", MON_TAG_ERROR, ("an error, tag %0d", MON_TAG_ERROR));
    $finish;  // a Verilator model without delays would otherwise run on
  end
endmodule

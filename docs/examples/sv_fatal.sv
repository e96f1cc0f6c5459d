// The model aborts the process at $fatal: the monitor's report still comes,
// after the model's own lines, with the recorded messages before it.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon("tb", MON_TAG_DEBUG, "reset released");
    #10 dispmon("tb", MON_TAG_PLAIN, "checking");
    #10 $fatal(1, "no response");
  end
endmodule

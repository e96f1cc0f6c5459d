// The monitor ends the run at the error limit: the process exits with the
// SIM_ERR_STATUS value, and the monitor prints nothing more.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    enable_dispmon_finish(MON_FINISH_INTERNAL);
    for (int i = 1; i <= 3; i++) #10 dispmon("tb", MON_TAG_ERROR, $sformatf("error %0d", i));
    dispmon("tb", MON_TAG_PLAIN, "not printed: the monitor has ended the run");
  end
endmodule

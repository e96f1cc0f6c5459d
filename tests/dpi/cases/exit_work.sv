// The testbench's own C++ code (exit_work.cpp) has work to do when the
// process exits. It is all done, and its lines printed after the monitor's
// report, also when the monitor sets the exit status: after an internal
// finish (+internal) and for a failed run with +mon_exit_status.
import "DPI-C" function void tb_keep(string note);

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    if ($test$plusargs("internal")) enable_dispmon_finish(MON_FINISH_INTERNAL);
    tb_keep("first note");
    dispmon("tb", MON_TAG_PLAIN, "start");
    #10;
    tb_keep("second note");
    dispmon("tb", MON_TAG_ERROR, "an error");
    #10 $finish;
  end
endmodule

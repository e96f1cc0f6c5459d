// A late error (sent by the testbench's own C++ code, late_error.cpp, when
// the process exits, after the monitor's report) fails a run that had
// passed: the result line follows it, and the log and the JSON-lines record,
// which stay open, end with the same result (+late_note: a plain message).
import "DPI-C" function void tb_arm_late_error(int tag);

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    tb_arm_late_error($test$plusargs("late_note") ? 30 : 49);
    dispmon("tb", MON_TAG_PLAIN, "test done");
    #10 $finish;
  end
endmodule

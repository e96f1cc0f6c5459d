// Both finish modes. With +internal the monitor ends the run itself at a
// limit: the process exits with the SIM_ERR_STATUS value, and nothing more of
// that time step is printed by the monitor, neither from the calling process
// nor from others nor from final blocks. Without it the finish is pending.
// The end-of-run variants: the report comes when the process exits, after
// the final blocks, also when the monitor ended the run, and the exit status
// of a failed run is 1 with +mon_exit_status. With +finish_too the testbench
// calls $finish itself right after the monitor ended the run (Verilator 5.006
// ends the process there, later ones go on): the report and status still come.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int finish_type, pending, count;
  event after_limit;

  initial begin
    if ($test$plusargs("internal")) enable_dispmon_finish(MON_FINISH_INTERNAL);
    dispmon("tb", MON_TAG_PLAIN, "start");
    #10;
    dispmon("tb", MON_TAG_WARNING, "warning 1");
    dispmon("tb", MON_TAG_ERROR, "error 1");
    #10;
    dispmon("tb", MON_TAG_WARNING, "warning 2");
    dispmon("tb", MON_TAG_ERROR, "error 2");
    dispmon("tb", MON_TAG_PLAIN, "the rest of the calling process");
    -> after_limit;
    check_mon(finish_type, pending);
    check_num_dispmon_errors(count);
    $display("finish_type=%0d pending=%0d errors=%0d", finish_type, pending, count);
    if ($test$plusargs("finish_too")) begin $finish; $display("the rest of the time step"); end
  end
  initial #20 dispmon("tb", MON_TAG_PLAIN, "another process of the same time step");
  initial begin
    @(after_limit);
    dispmon("tb", MON_TAG_PLAIN, "a process woken after the limit, in the same time step");
  end
  initial #30 dispmon("tb", MON_TAG_PLAIN, "a later time step");
  final dispmon("tb", MON_TAG_PLAIN, "a final block");
endmodule

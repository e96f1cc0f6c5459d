// With +mon_flush=step, the log and the JSON record are written out when
// standard output is flushed: the process that dies at the end of time step
// 1, before the monitor's flush there, leaves all three with time step 0's
// messages, and none of them with time step 1's.
module top;
  initial begin
    $dispmon("tb", 0, "at time zero");
    $dispmon("tb", 30, "also at time zero");
    #1 $exit_at_end_of_step;
    $dispmon("tb", 30, "at time one, lost with the process");
  end
endmodule

// Internal finish at the error limit: the notice ends with SIM_ERR_STATUS:1
// and the process exits with that status. The notice is flushed before the
// simulation ends, so a process killed right after still shows it.
module top;
  initial begin
    $enable_dispmon_finish(1);
    #5 $dispmon("tb", 49, "error 1");
    $dispmon("tb", 49, "error 2 reaches the limit");
    $display("not reached");
  end
endmodule

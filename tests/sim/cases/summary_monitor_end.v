// +mon_summary and +mon_exit_status when the monitor ends the run at the
// error limit: the report follows the notice, and the exit status stays the
// notice's own.
module top;
  initial begin
    $enable_dispmon_finish(1);
    #3 $dispmon("tb", 49, "the error that reaches the limit");
  end
  initial #1 $writemon("tb", 30, "an open line, ended by the error");
endmodule

// The process dies at the end of the time step in which the warning limit
// ends the simulation, before anything still buffered in standard output is
// written. The library flushes before the limit's notice and after it, so
// every message printed before it is out, and the notice too, in both flush
// modes.
module top;
  initial begin
    $enable_dispmon_finish(1);
    $dispmon("tb", 0, "at zero");
    #10 $exit_at_end_of_step;
    $writemon("tb", 30, "open line, then ");
    $dispmon("tb", 48, "warning 1");
    $display("display in the same time step");
    $dispmon("tb", 48, "warning 2 reaches the limit");
    $display("not reached");
  end
endmodule

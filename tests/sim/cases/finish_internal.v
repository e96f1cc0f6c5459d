// Internal finish: the library ends the simulation itself at the limit. The
// process that made the call stops after it; another due at the same time
// still runs up to its next task call.
module top;
  initial begin
    $enable_dispmon_finish(1);
    #10 $writemon("tb", 30, "open line, then ");
    $dispmon("tb", 48, "warning 1");
    $dispmon("tb", 48, "warning 2 reaches the limit");
    $display("not reached");
  end
  initial #20 $display("not reached either");
endmodule

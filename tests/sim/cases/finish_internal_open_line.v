// Internal finish from a $writemon error: the notice ends the open line, so
// the message that another process prints in the same time step starts a
// line of its own, with its time, unit and instance.
module top;
  initial begin
    $enable_dispmon_finish(1);
    #10 $writemon("tb", 49, "error on an open line");
  end
  initial #10 begin
    #0 $dispmon("other", 30, "same time step, later");
    $writemon("other", 30, "and ");
    $dispmon("other", 30, "its own line");
  end
endmodule

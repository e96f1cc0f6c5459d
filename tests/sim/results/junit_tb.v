// The runs of the JUnit check: +pass passes, +v=N fails on one check with
// the value N, +usage has a tag typed wrong, +hang runs until a signal ends it.
module top;
  integer v; event never;
  initial begin
    if (!$value$plusargs("v=%d", v)) v = 3;
    if (!$test$plusargs("no_call")) $dispmon("cpu", 30, "running <&>"); else @never;
    if ($test$plusargs("hang")) forever #1 ;
    #5;
    if ($test$plusargs("usage")) $dispmon("cpu", 94, "typed wrong");
    else if (!$test$plusargs("pass") && !$test$plusargs("own_end"))
      $dispmon("cpu", 49, "read back %0d, expected \"%0d\"\001\nsecond line", v, v + 1);
    // +utf8: a byte that is not UTF-8, and a long text of two-byte characters.
    if ($test$plusargs("utf8")) $dispmon("cpu", 49, "caf\351 %0s", {100{"\303\251"}});
    #5 $finish;
  end
  // +own_end with +error, +fatal or +stop ends with the testbench's own
  // $error, $fatal or $stop; +no_call never calls the monitor (and with
  // +hang_quiet, runs until a signal ends it).
  initial begin
    if ($test$plusargs("no_call")) begin
      $display("running without the monitor");
      $fflush;
      if ($test$plusargs("hang_quiet")) forever #1 ;
      #5 $finish;
    end
    #5;
    if ($test$plusargs("error")) $error("read back %0d", v);
    else if ($test$plusargs("fatal")) $fatal(1, "gave up at %0d", v);
    else if ($test$plusargs("stop")) $stop;
  end
endmodule

// The runs of the JUnit check through DPI-C (tests/sim/results/run_junit.sh):
// +pass passes, +v=N fails on one check with the value N, +usage has a tag
// typed wrong, +hang runs until a signal ends it, +error, +fatal and +stop
// end with the testbench's own $error, $fatal or $stop, +no_call never calls
// the monitor (+hang too: +hang_quiet), and +from_class sends the first
// message from the package, as class code does.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int v;
  initial begin
    if (!$value$plusargs("v=%d", v)) v = 3;
    if ($test$plusargs("no_call")) begin
      $display("running without the monitor");
      $fflush;
      if ($test$plusargs("hang_quiet")) forever #1;
      #5 $finish;
    end else begin
      if ($test$plusargs("from_class")) kestrane_monitor_pkg::dispmon("cpu", 30, "running <&>");
      else dispmon("cpu", 30, "running <&>");
      if ($test$plusargs("hang")) forever #1; else if ($test$plusargs("stop")) $stop;
      #5;
      if ($test$plusargs("usage")) dispmon("cpu", 94, "typed wrong");
      else if ($test$plusargs("error")) $error("read back %0d", v);
      else if ($test$plusargs("fatal")) $fatal(1, "gave up at %0d", v);
      else if (!$test$plusargs("pass"))
        dispmon("cpu", 49, $sformatf("read back %0d, expected \"%0d\"\001\nsecond line", v, v + 1));
      // +utf8: a byte that is not UTF-8, and a long text of two-byte characters.
      if ($test$plusargs("utf8")) dispmon("cpu", 49, $sformatf("caf\351 %0s", {100{"\303\251"}}));
      #5 $finish;
    end
  end
endmodule

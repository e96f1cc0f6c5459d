// Tests inside one run, from SystemVerilog: each test's counts and limits are
// its own, and the report has a row per test.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    int failed;
    kestrane_test_begin("first");
    `DISPMON("bus", MON_TAG_ERROR, ("bad data %h", 8'hff));
    `DISPMON("bus", MON_TAG_ERROR, ("second error, over the limit"));
    failed = kestrane_test_end();
    dispmon("tb", MON_TAG_PLAIN, $sformatf("first failed: %0d", failed));
    kestrane_test_begin("second");
    dispmon_expect("bus", MON_TAG_ERROR, 1, "expected");
    dispmon("bus", MON_TAG_ERROR, "an expected error");
    #5 failed = kestrane_test_end();
    dispmon("tb", MON_TAG_PLAIN, $sformatf("second failed: %0d", failed));
    $finish;
  end
endmodule

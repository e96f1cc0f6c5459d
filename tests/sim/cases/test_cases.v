`include "monitor.vh"
// Tests inside one run: each test's counts, limits and expectations are its
// own, and the report has a row per test.
module top;
  integer failed;
  initial begin
    $kestrane_test_begin("first");
    $dispmon("bus", 49, "bad data %h", 8'hff);
    $dispmon("bus", 49, "second error, over the limit");
    $kestrane_test_end(failed);
    $dispmon("tb", 0, "first failed: %0d", failed);
    $kestrane_test_begin("second", "suite_b");
    $dispmon_expect("bus", 49, 1, "expected");
    $dispmon("bus", 49, "an expected error");
    #5 $kestrane_test_end(failed);
    $dispmon("tb", 0, "second failed: %0d", failed);
    $kestrane_test_begin("first");
    $dispmon_expect("bus", 48, 1);
    $kestrane_test_end;
    $kestrane_test_end(failed);
    $dispmon("tb", 0, "no test: %0d", failed);
    $kestrane_test_begin;
  end
endmodule

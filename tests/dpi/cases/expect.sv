// Expected errors and warnings through DPI-C: dispmon_expect with and without
// a text ("" for any), an expected error while the error tag is off, a count
// of 0 withdrawing what is still open, and the surplus error that is real
// again. With +internal the monitor ends the run at that real error.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int count;

  initial begin
    if ($test$plusargs("internal")) enable_dispmon_finish(MON_FINISH_INTERNAL);
    dispmon_expect("rx", MON_TAG_ERROR, 2, "");
    dispmon_expect("rx", MON_TAG_ERROR, 1, "crc");
    dispmon_expect("rx", MON_TAG_WARNING, 2, "");
    #10;
    dispmon("rx", MON_TAG_ERROR, "parity error in frame 1");
    dispmon("rx", MON_TAG_ERROR, "crc mismatch in frame 2");
    dispmon("rx", MON_TAG_WARNING, "slow response");
    ch_dispmon("rx", MON_TAG_ERROR, 0);
    dispmon("rx", MON_TAG_ERROR, "expected while the tag is off: not shown");
    ch_dispmon("rx", MON_TAG_PLAIN_UPPER, 1);
    check_num_dispmon_errors(count);
    $display("errors=%0d", count);
    dispmon_expect("rx", MON_TAG_WARNING, 0, "");
    #10;
    dispmon("rx", MON_TAG_WARNING, "a real warning: the one still open was withdrawn");
    dispmon("rx", MON_TAG_ERROR, "a real error: beyond the declared count");
    check_num_dispmon_errors(count);
    $display("errors=%0d", count);
    $finish;
  end
endmodule

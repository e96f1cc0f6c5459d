// Message types by tag: the same six calls with the settings at start, then
// after the unit "cpu" has had all its tags switched on.
`include "monitor.vh"

module core;
  initial repeat (2) begin
    $dispmon("cpu", `MON_TAG_PLAIN, "tag 0: plain, always shown");
    $dispmon("cpu", `MON_TAG_DEBUG, "tag 1: debug");
    $dispmon("cpu", `MON_TAG_INFO, "tag 20: info");
    $dispmon("cpu", `MON_TAG_PLAIN_UPPER, "tag 30: plain");
    $dispmon("cpu", `MON_TAG_WARNING, "tag 48: warning");
    $dispmon("cpu", `MON_TAG_ERROR, "tag 49: error");
    #10;
  end
endmodule

module top;
  core cpu0();
  initial #5 $ch_dispmon("cpu", 1, 1);
endmodule

// +mon_color through DPI-C: on a terminal with auto, the severity of each
// warning and error that counts is coloured, on every line of its message,
// and the log gets the plain text (color); a pipe with auto is not coloured
// and nothing is said (piped); nor is a terminal with NO_COLOR set
// (no_color); always colours a pipe too (always); a value that is no mode is
// a usage error, and nothing is coloured (bad).
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon_expect("dma", 49, 1, "");
    dispmon("cpu", 30, "plain");
    dispmon("cpu", 48, "a warning");
    dispmon("cpu", 49, "an error\nover two lines");
    dispmon("dma", 49, "an expected error");
    #5 writemon("cpu", 48, "open ");
    writemon("cpu", 30, "and closed\n");
  end
endmodule

// +mon_jsonl=run.jsonl: one JSON record per printed message, with every
// message type, a message of several lines, $writemon messages and control
// bytes in a text. The library's own notices are records too, and the
// end-of-run report (+mon_summary) is the last record.
`timescale 1ns/1ps
module top;
  reg [31:0] ctl;
  initial begin
    ctl = 32'h01_1b_09_22;  // SOH, ESC, tab and a double quote
    $dispmon("tb", 5, "debug");
    $dispmon("tb", 20, "info");
    $dispmon("tb", 0, "plain at tag 0");
    #1.5 $dispmon("tb", 48, "a warning\nof two lines");
    $writemon("tb", 30, "begun ");
    $writemon("tb", 30, "continued \\ ");
    $dispmon("tb", 30, "ended");
    $dispmon("tb", 49, "control bytes: %s", ctl);
    $dispmon("tb", 3, "tag 3 is off: no record");
  end
endmodule

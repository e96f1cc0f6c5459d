// Required counts: a $dispmon_require of a unit and tag that +mon_require
// requires already keeps that count (the larger number holds); messages
// that a macro of monitor.vh suppresses are counted; one required message
// is "1 message"; a bad $dispmon_require or +mon_require value is a usage
// error.
`include "monitor.vh"
module top;
  initial begin
    $dispmon("chk", 31, "check 1");
    $dispmon("chk", 31, "check 2");
    #10 $dispmon_require("chk", -1, 2);
    $dispmon_require("one", 30, 1);
    $dispmon_require("dbg", 5, 3);
    $dispmon_require("chk", 60, 1);
    $dispmon_require("chk", -1, 0);
    `DISPMON("dbg", 5, ("suppressed %0d", 1));
    `DISPMON("dbg", 5, ("suppressed %0d", 2));
    `WRITEMON("dbg", 5, ("suppressed %0d", 3));
    $dispmon("one", 30, "the one");
  end
endmodule

// +mon_where with the macros of monitor.vh: each message names the line of
// the macro's use, also for a use that spans lines, whatever the macro's own
// body looks like.
`include "monitor.vh"
module top;
  integer n;
  initial begin
    n = 3;
    `DISPMON("tb", 30, ("line %0d", 9));
    `WRITEMON("tb", 30, ("begun on line %0d, ", 10));
    `DISPMON("tb", 30, ("ended on line %0d", 11));
    `DISPMON("tb", 49,
             ("an error of a use over two lines, %0d", n));
    if (n == 3) `DISPMON("tb", 30, ("in an if"));
    else `DISPMON("tb", 30, ("in its else"));
  end
endmodule

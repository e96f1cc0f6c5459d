// +mon_where: every tag string of a $dispmon or $writemon message ends with
// FILE:LINE of the call; the library's own notices have none. A line that
// $writemon left open is continued without a tag string, so it shows only
// where the line began. Calls of an included file show that file.
module top;
  sub u1();
  initial begin
    $dispmon("tb", 30, "one line");
    $dispmon("tb", 48, "two\nlines");
    $writemon("tb", 30, "a line begun here ");
    #1 $dispmon("tb", 30, "and ended here");
    $dispmon("tb", 49, "read back dead");
  end
endmodule
`include "mon_where_sub.vh"

// A parse_ch_dispmon whose first item is malformed, as the first call of the
// run: the notice of that item builds the unit table (start-up notices
// first), the items after it apply, and later messages, the report and the
// result follow as in any run.
module top;
  `include "kestrane_monitor.svh"
  initial begin
    parse_ch_dispmon("BAD,cpu=5=1,Mem=1=1");
    dispmon("cpu", 5, "debug of cpu on: the item after the bad one applied");
    #5 dispmon("cpu", 49, "an error after the bad items");
    $finish;
  end
endmodule

// Started with +mon_where +mon_time=ns: every tag string of a $dispmon or
// $writemon message ends with FILE:LINE of the call.
`timescale 1ns/1ps
module top;
  initial begin
    #60 $dispmon("tb", 30, "write done");
    $dispmon("tb", 49, "read back dead");
  end
endmodule

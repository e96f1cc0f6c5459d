`include "monitor.vh"
// The simulator's own messages while threads of C code send theirs.
module top;
  integer i;
  initial begin
    $thread_calls(4);
    for (i = 0; i < 300; i = i + 1) #1 $dispmon("hdl", 30, "hdl call %0d", i);
    $thread_join;
    $dispmon("hdl", 30, "done");
  end
endmodule

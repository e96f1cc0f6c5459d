// The model's own messages while threads of C code send theirs.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  import "DPI-C" function void thread_calls_start(int count);
  import "DPI-C" function void thread_calls_join();
  initial begin
    thread_calls_start(4);
    for (int i = 0; i < 300; i++) #1 `DISPMON("hdl", 30, ("hdl call %0d", i));
    thread_calls_join();
    `DISPMON("hdl", 30, ("done"));
    $finish;
  end
endmodule

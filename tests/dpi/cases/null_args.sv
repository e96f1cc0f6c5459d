// The C API with NULL pointer arguments, called from the testbench's own C++
// code (null_args.cpp): one line for each call, and the run goes on.
import "DPI-C" function void tb_null_calls();

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "before");
    tb_null_calls();
    dispmon("tb", MON_TAG_PLAIN, "done");
    $finish;
  end
endmodule

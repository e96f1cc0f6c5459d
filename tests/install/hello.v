// The smallest testbench against the installed monitor.vh.
`include "monitor.vh"

module top;
  initial begin
    $dispmon("tb", `MON_TAG_PLAIN, "installed monitor loaded");
    $dispmon("tb", `MON_TAG_ERROR, "an error, tag %0d", `MON_TAG_ERROR);
  end
endmodule

// The log and the JSON-lines record where writing them fails (/dev/full):
// one line names the file and the reason, the file is written no more, and
// the run fails with a usage error. The plain run writes both files whole;
// with one path that cannot be opened for both, each open fails on its own.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "a message");
    writemon("tb", MON_TAG_PLAIN, "an open line, ");
    dispmon("tb", MON_TAG_PLAIN, "ended");
    $display("a $display line");
    #10 $finish;
  end
endmodule

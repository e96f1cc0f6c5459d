// Through DPI-C, the macros always hand a warning or an error to the monitor:
// an error sent with `DISPMON while its tag is off is counted as muted and
// fails the run. A tag typed wrong reaches the monitor too, which reports it
// as a usage error. A bad argument of ch_dispmon is one as well.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int data = 90;

  initial begin
    ch_dispmon("cpu", MON_TAG_ERROR, 0);
    `DISPMON("cpu", 49, ("read back %0d, expected %0d", data, 91));
    `WRITEMON("cpu", 48, ("slow %0d\n", data));
    `DISPMON("cpu", 94, ("mistyped tag %0d", data));
    `DISPMON("cpu", 20, ("not shown %0d", data));
    ch_dispmon("cpu", 20, 7);
    #10 $finish;
  end
endmodule

// A fatal error of the model's own: a method called through a null class
// handle. The model ends the process as at $stop, but no error was counted
// first, so the reason is "ended by the simulator" and the JUnit result an
// <error> of type FATAL.
class Probe;
  int level;
  function int read();
    return level;
  endfunction
endclass

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  Probe p;
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "start");
    #5 $display("level %0d", p.read());
    #5 $finish;
  end
endmodule

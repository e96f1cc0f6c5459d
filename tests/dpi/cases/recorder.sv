// The recorder through DPI-C: `DISPMON formats a suppressed message that the
// recorder keeps (+mon_recorder), so its text carries the values of the
// call; class code records through the package; dispmon_recorder prints a
// ring on demand. Without the option nothing is recorded or formatted. With
// +internal the error ends the run, after every unit's records.
package rec_pkg;
  import kestrane_monitor_pkg::*;
  class driver;
    function void step(int n);
      `DISPMON("drv", MON_TAG_DEBUG, ("driver step %0d", n));
    endfunction
  endclass
endpackage

module top;
  import kestrane_monitor_pkg::*;
  import rec_pkg::*;
  `include "kestrane_monitor.svh"
  int count;
  driver drv;

  function automatic int counted(int v);
    count++;
    return v;
  endfunction

  initial begin
    if ($test$plusargs("internal")) enable_dispmon_finish(MON_FINISH_INTERNAL);
    drv = new;
    count = 0;
    #5 `DISPMON("rx", 3, ("rx value %0d", counted(7)));
    drv.step(1);
    #5 `DISPMON("rx", 21, ("rx info %h", 8'hab));
    `WRITEMON("tx", 4, ("tx write"));
    $display("formatted %0d times", count);
    dispmon_recorder("tx");
    #5 `DISPMON("rx", 3, ("rx value %0d", counted(8)));
    dispmon("rx", MON_TAG_ERROR, "rx fails");
    dispmon("drv", MON_TAG_ERROR, "driver fails");
    $finish;
  end
endmodule

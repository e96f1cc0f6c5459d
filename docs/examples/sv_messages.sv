// The monitor from SystemVerilog: module code includes kestrane_monitor.svh,
// class code imports kestrane_monitor_pkg.
package bus_pkg;
  import kestrane_monitor_pkg::*;
  class Checker;
    function void check(int addr, int data);
      if (data != addr + 1)
        dispmon("bus", MON_TAG_ERROR, $sformatf("data %0d at %0d, expected %0d", data, addr, addr + 1));
    endfunction
  endclass
endpackage

module cpu;
  `include "kestrane_monitor.svh"
  initial begin
    #10 `DISPMON("cpu", 20, ("fetch at %0t", $time));
    #10 `DISPMON("cpu", 5, ("decode detail at %0t", $time));
  end
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  cpu u_cpu();
  initial begin
    static bus_pkg::Checker c = new;
    int errors;
    dispmon("tb", MON_TAG_PLAIN, "start");
    #30;
    c.check(4, 5);
    c.check(8, 3);
    check_num_dispmon_errors(errors);
    writemon("tb", MON_TAG_PLAIN, "errors so far: ");
    dispmon("tb", MON_TAG_PLAIN, $sformatf("%0d", errors));
    $finish;
  end
endmodule

// Call locations (+mon_where) come from the simulator's caller information:
// the line of the call in the module, for the functions and the macros.
module leaf;
  `include "kestrane_monitor.svh"
  initial #5 dispmon("leaf", 30, "nested module");
endmodule

module top;
  `include "kestrane_monitor.svh"
  leaf u_leaf();
  initial begin
    dispmon("tb", 30, "a plain message");
    `DISPMON("tb", 49, ("an error %0d", 7));
    writemon("tb", 30, "an open line, ");
    dispmon("tb", 30, "continued");
    #10 $finish;
  end
endmodule

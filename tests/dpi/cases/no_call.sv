// A model that never calls the monitor: its report and its result come all
// the same, at the end of the run, and its own $error counts (+error). At
// the model's error limit of 1 the model ends the run itself; with
// +verilator+error+limit+2 the run goes on to its $finish.
module top;
  `include "kestrane_monitor.svh"
  initial begin
    $display("working");
    #5;
    if ($test$plusargs("error")) $error("checked %0d", 3);
    #5 $display("done");
    $finish;
  end
endmodule

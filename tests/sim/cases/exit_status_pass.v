// +mon_exit_status on a run with warnings only: the run passes and the exit
// status stays 0.
module top;
  initial begin
    $dispmon("tb", 48, "a warning");
    $dispmon("tb", 48, "another warning");
    #1 $finish;
  end
endmodule

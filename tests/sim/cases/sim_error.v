// The testbench's own $error, with the run going on to its $finish: the
// result line comes with +mon_exit_status and the status is 1.
module top;
  integer i;
  initial begin
`ifndef WITHOUT_MONITOR
    $dispmon("tb", 30, "checking");
`endif
    for (i = 0; i < 2; i = i + 1) #1 $error("mismatch %0d", i);
    #1 $display("done");
    $finish;
  end
endmodule

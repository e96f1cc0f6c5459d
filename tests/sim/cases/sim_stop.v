// A $stop under vvp -n ends the run, as at $finish, without a word of the
// simulator's: the result names it, and +mon_exit_status fails the run.
module top;
  initial begin
`ifndef WITHOUT_MONITOR
    $dispmon("tb", 30, "checking");
`endif
    #4 $error;
    #1 $stop;
    $display("never shown");
  end
endmodule

// The testbench's own $error and $fatal under Icarus: vvp prints them and
// ends the run as always, and the monitor's result counts them and names
// the end.
module top;
  initial begin
    $dispmon("tb", 30, "checking");
    #10 $error("response %0d cycles late", 3);
    #10 $fatal(1, "no response");
  end
endmodule

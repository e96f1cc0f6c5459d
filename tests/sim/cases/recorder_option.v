// A +mon_recorder value that is not N, N,BYTES or N,BYTES,all is refused
// with one notice, and nothing is recorded; without the option a suppressed
// message leaves no trace, and $dispmon_recorder prints nothing.
module top;
  initial begin
    #1 $dispmon("a", 5, "not recorded");
    $dispmon_recorder("all");
    $dispmon("a", 49, "an error alone");
  end
endmodule

// What the monitor sees of Icarus's own errors and of $fatal: $error prints
// Icarus's own ERROR line and counts as a simulator error; $fatal prints its
// FATAL line, counts as one too and ends the run, which the result names.
// The end-of-run work runs as usual, and vvp exits with status 1 by itself.
module top;
  initial begin
    $dispmon("tb", 30, "start");
    #5 $error("an error of the simulator's own");
    #5 $fatal(1, "gave up");
    $dispmon("tb", 30, "not reached");
  end
endmodule

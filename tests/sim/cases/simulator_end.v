// What Icarus shows the monitor of its own errors and of $fatal: nothing.
// $error prints Icarus's own ERROR line and is counted nowhere that VPI can
// read; $fatal ends the simulation as a $finish does, so the end-of-run
// work runs as usual and its result is that of the monitor's own counts;
// vvp then exits with status 1 by itself. The guide says so, in its table
// of what each host sees.
module top;
  initial begin
    $dispmon("tb", 30, "start");
    #5 $error("an error of the simulator's own");
    #5 $fatal(1, "gave up");
    $dispmon("tb", 30, "not reached");
  end
endmodule

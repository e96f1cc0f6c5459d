// Messages over several time steps, some of them open lines that a later
// message or time step continues, interleaved with the simulator's own
// $display, and a check report at compile time.
module top;
  reg [7:0] v;
  initial begin
    v = 8'h2a;
    $dispmon("tb", 0, "time zero %h", v);
    $writemon("tb", 30, "open ");
    $display("display in the open line");
    #1 $dispmon("tb", 30, "continued at 1\nsecond line");
    $dispmon("tb", 48, "a warning");
    #2 $writemon("tb", 0, "left open at 3");
    #1 $display("display at 4");
    $dispmon("tb", 49, "an error");
    $dispmon("tb", 0, "bad %d");
  end
  initial #2 $dispmon("cpu", 0, "from another process at %t");
endmodule

// How messages become lines: $writemon leaves the line open, a newline in
// the text starts a new tagged line, and an error first ends an open line.
module top;
  integer i;
  initial begin
    $writemon("bus", 30, "beats:");
    for (i = 0; i < 3; i = i + 1)
      $writemon("bus", 30, " %0d", i);
    $dispmon("bus", 30, " done");
    $dispmon("bus", 30, "first line\nsecond line");
    #5 $writemon("bus", 30, "waiting for ack...");
    $dispmon("bus", 49, "no ack");
  end
endmodule

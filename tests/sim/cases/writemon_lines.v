// $writemon builds a line piece by piece; an ERROR in the $dispmon form opens
// a fresh line, one in the $writemon form continues the open line.
module top;
  integer i;
  initial begin
    $writemon("bus", 30, "beats:");
    for (i = 0; i < 4; i = i + 1)
      $writemon("bus", 30, " %0d", i);
    $dispmon("bus", 30, " done");
    $writemon("bus", 30, "open line");
    $dispmon("bus", 49, "error in the dispmon form");
    $writemon("bus", 30, "open again ");
    $writemon("bus", 49, "error in the writemon form");
    $dispmon("bus", 30, "");
    $dispmon("bus", 30, "two\nlines");
    $dispmon("bus", 30, "ends in a newline\n");
    $writemon("bus", 30, "");
    $dispmon("bus", 30, "after an empty writemon");
    $display("display between messages");
  end
endmodule

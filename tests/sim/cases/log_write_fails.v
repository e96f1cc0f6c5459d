// The log's file takes no byte (/dev/full): the first write fails, one line
// says so, the log is written no more, and the run fails with a usage error
// however clean it was otherwise.
module top;
  initial begin
    $dispmon("tb", 30, "a message");
    $writemon("tb", 30, "an open line, ");
    $dispmon("tb", 30, "ended");
    #10 $finish;
  end
endmodule

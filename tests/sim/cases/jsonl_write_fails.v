// The JSON-lines record's file takes no byte (/dev/full): the first record
// fails, one line says so on standard output and in the log, the record is
// written no more, and the run fails with a usage error.
module top;
  initial begin
    $dispmon("tb", 30, "a message");
    $dispmon("tb", 30, "another message");
    #10 $finish;
  end
endmodule

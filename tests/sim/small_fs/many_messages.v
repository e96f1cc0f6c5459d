// Enough messages of many lengths, on whole and open lines, to fill a small
// file system or a file-size limit part way through a message.
module top;
  integer i;
  string pad;
  initial begin
    pad = "";
    for (i = 0; i < 400; i = i + 1) begin
      if (i % 40 == 0) pad = "";
      else pad = {pad, "x"};
      if (i % 7 == 3) $writemon("tb", 30, "open line %0d, ", i);
      $dispmon("tb", 30, "message %0d %s", i, pad);
      if (i % 50 == 49) $display("a $display line %0d", i);
      #1;
    end
    $finish;
  end
endmodule

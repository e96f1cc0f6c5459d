// Limit plusargs that give no usable number fall back to the defaults with
// their notices; the first plusarg with a prefix counts.
module top;
  initial $dispmon("tb", 30, "limits set");
endmodule

// A field width of 18446744073709551615: too large to allocate. The library reports it
// and ends the simulation; the process goes on to no further statement.
`timescale 1ns/1ns
module top;
  initial begin
    $dispmon("tb", 0, "before");
    #1 $dispmon("tb", 0, "[%18446744073709551615d]", 5);
    $dispmon("tb", 0, "after: never printed");
  end
  final $display("final block runs");
endmodule

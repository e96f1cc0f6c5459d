// The testbench's own $warning, $info, $error and $fatal, in a testbench that
// never calls the monitor: Icarus prints them and ends the run as it does
// without the monitor ($timeformat, %t and %f included, the exit status 1
// of $fatal), and the report still comes at the end, its result counting
// the errors and naming the end.
`timescale 1ns/1ps
module top;
  reg [7:0] data = 8'h2a;
  real ratio = 1.5;
  initial begin
    $timeformat(-9, 2, " ns", 12);
    #3;
    $warning("slow response %d", data);
    $info("retrying");
    $error("read %h at %t, ratio %f, char %c", data, $realtime, ratio, 8'h41);
    $display("after the error");
    #2 $fatal(1, "gave up on %0d", data);
    $display("never shown");
  end
endmodule

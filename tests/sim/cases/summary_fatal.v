// +mon_summary when $fatal ends the run: the report comes after vvp's own
// lines, and the exit status is $fatal's.
module top;
  initial begin
    $dispmon("tb", 30, "before the fatal");
    #7 $fatal(1, "the testbench gives up");
  end
endmodule

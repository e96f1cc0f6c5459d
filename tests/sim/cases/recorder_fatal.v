// The testbench's own $fatal under Icarus ends the run as a Verilator model's
// does: the recorder's rings are printed at the end, after vvp's own lines
// and before the report.
module top;
  initial begin
    $dispmon("tb", 5, "reset released");
    #10 $dispmon("tb", 30, "checking");
    #10 $fatal(1, "no response");
  end
endmodule

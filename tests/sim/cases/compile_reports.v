// Mistakes in $dispmon and $writemon calls are reported when vvp compiles
// them, as errors of the unit "disp"; the calls still run.
module top;
  reg [7:0] r;
  reg [31:0] f;
  initial begin
    r = 8'h41;
    f = "%d";
    $dispmon("tb", 30);
    $dispmon(r, 30, "reg as unit name");
    $writemon("tb", 30, f, r);
    $dispmon("tb", 30, "%d %d", r);
    $dispmon("tb", 30, "%q %d", r);
    $dispmon("tb", 30, "%m at %t");
    $dispmon("tb", 30, "%5.2d and %-m", r);
  end
endmodule

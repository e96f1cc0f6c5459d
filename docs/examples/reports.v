// Mistakes in $dispmon and $writemon calls are reported while vvp compiles
// the design, before time 0, as errors of the unit "disp". The calls still
// run. +maxerror=20
module top;
  reg [7:0] data;
  initial begin
    data = 8'h5a;
    $dispmon("tb", 30);
    $dispmon("tb", 30, "%h and %h", data);
    $dispmon("tb", 30, "%q is no conversion: %h", data);
  end
endmodule

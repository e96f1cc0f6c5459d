// Units and formats that are strings without being literals: a parameter, a
// sized localparam, a SystemVerilog string variable and $sformatf results.
// The compile-time check reports none of them. A format whose text is not
// known when the call is checked (a string variable, $sformatf) has its
// arguments counted at run time only: a call with too few values prints the
// report of the compile-time check instead, an error; the real error at the
// end is shown after it.
module rx #(parameter UNIT = "rx0") ();
  localparam [8*3-1:0] SIZED = "tx1";
  localparam FMT = "count %0d of %0d";
  string su = "svunit";
  string sf = "from a string variable: %0d";
  integer i = 3;
  initial begin
    #1 $dispmon(UNIT, 30, "unit from a parameter");
    $dispmon(SIZED, 30, "unit from a sized localparam");
    $dispmon("tb", 30, FMT, 1, 2);
    $dispmon(su, 30, "unit from a string variable");
    $dispmon("tb", 30, sf, 8);
    $dispmon("tb", 30, $sformatf("format made by $sformatf, i = %0d", i));
    $dispmon($sformatf("u%0d", i), 30, "unit made by $sformatf");
    $dispmon("tb", 30, "values: %s and %s", su, UNIT);
    $dispmon("tb", 30, sf);
    $dispmon(UNIT, 49, "the first real error is shown");
  end
endmodule

module top;
  rx #(.UNIT("rx7")) u();
endmodule

// The call-level TF routines: tf_mipname and tf_getinstance in every kind of
// scope, tf_strgettime in ticks of the finest precision, the arguments as a
// checktf sees them (variables still x, time 0), mc_scan_plusargs in
// command-line order, a call with more arguments than the TF layer keeps in
// place, and every argument routine on calls without arguments (Icarus's own
// layer aborts there).
`timescale 1ns/1ps
module sub;
  task t;
    $tf_where;
  endtask
  function integer f(input integer a);
    begin
      $tf_where;
      f = a;
    end
  endfunction
  integer q;
  initial begin
    #2 $tf_where;
    begin : nb
      $tf_where;
    end
    t;
    q = f(1);
  end
endmodule

module top;
  reg [7:0] r8;
  parameter P = 12;
  sub s1();
  genvar g;
  generate
    for (g = 0; g < 2; g = g + 1) begin : gen
      initial #3 $tf_where;
    end
  endgenerate
  initial begin
    r8 = 1;
    $tf_show_compiled("lit", P, r8, 3'd5);
    $tf_where;
    #1 $tf_where;
    $tf_plusarg("quiet", "maxerror=", "maxerror", "absent", "", "Quiet", "quiet2", "mon+", "-x");
    $tf_show(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);
    #10 $tf_no_args;
    $tf_no_args();
    $tf_show;
  end
endmodule

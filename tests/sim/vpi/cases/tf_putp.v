// tf_putp: the value lands at once in registers, integers, times, reals,
// memory words, SystemVerilog variables and bit- and part-selects of
// variables, sign-extended or truncated to the width (result 0). Constants,
// parameters, expressions, nets, selects of memory words and argument numbers
// past the last are left alone (result 1). Icarus's own layer forces a net,
// aborts on an expression, and gives 0 for the rest that it leaves alone.
module top;
  reg [7:0] r8;
  reg [3:0] r4;
  reg [63:0] r64;
  reg signed [63:0] s64;
  reg [39:0] r40;
  reg [99:0] r100;
  integer i;
  real rv;
  time tv;
  reg [7:0] mem [0:3];
  int si;
  bit [3:0] bt;
  byte by;
  wire [7:0] w;
  reg [7:0] drive;
  assign w = drive;
  parameter P = 12;
  initial begin
    r8 = 0; r4 = 0; r64 = 0; s64 = 0; r40 = 0; r100 = 0; i = 0; rv = 0; tv = 0;
    mem[2] = 0; si = 0; bt = 0; by = 0; drive = 8'h11;
    #1;
    $tf_put(3, 300, r8);       $display("r8 = %h", r8);
    $tf_put(3, -1, r4);        $display("r4 = %h", r4);
    $tf_put(3, -1, r64);       $display("r64 = %h", r64);
    $tf_put(3, 7, r64);        $display("r64 = %h", r64);
    $tf_put(3, -2, s64);       $display("s64 = %h", s64);
    $tf_put(3, -7, r40);       $display("r40 = %h", r40);
    $tf_put(3, -9, r100);      $display("r100 = %h", r100);
    $tf_put(3, -9, i);         $display("i = %0d", i);
    $tf_put(3, 7, rv);         $display("rv = %f", rv);
    $tf_put(3, 9, tv);         $display("tv = %0d", tv);
    i = 2;
    $tf_put(3, 5, mem[i]);     $display("mem[2] = %h", mem[2]);
    $tf_put(3, 5, r8[3:0]);    $display("r8 = %h", r8);
    $tf_put(3, 0, r8[5]);      $display("r8 = %h", r8);
    $tf_put(3, 1, mem[2][7]);  $display("mem[2] = %h", mem[2]);
    $tf_put(3, 3, r8[i +: 2]); $display("r8 = %h", r8);
    $tf_put(3, -3, si);        $display("si = %0d", si);
    $tf_put(3, 22, bt);        $display("bt = %0d", bt);
    $tf_put(3, 200, by);       $display("by = %0d", by);
    $tf_put(3, 5, P);          $display("P = %0d", P);
    $tf_put(3, 5, 8'd1);
    $tf_put(3, 5, "s");
    $tf_put(3, 5, r8 + 1);     $display("r8 = %h", r8);
    $tf_put(3, 5, w);          $display("w = %h", w);
    $tf_put(3, 5, w[3:0]);     $display("w = %h", w);
    $tf_put(4, 5, r8);         $display("r8 = %h", r8);
  end
endmodule

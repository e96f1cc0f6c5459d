// Value conversions of the TF layer: for each argument, its tf_typep code,
// tf_getp, tf_getcstringp and the tf_strgetp texts for 'b', 'o', 'd', 'h'
// (upper-case letters shown only where they differ) and 'x', then one
// argument past the last. Every line is what Icarus's own layer gives, except
// where that layer gives garbage or aborts: tf_getp of a literal string (a
// pointer there), 'x' of a literal (the text there), the type codes of
// SystemVerilog variables, real parameters and real system functions, and
// the texts of reals, string parameters, string variables and $time.
`timescale 1ns/1ps
module top;
  reg [7:0] r8;
  reg signed [7:0] s8;
  reg [3:0] r4;
  reg [63:0] r64;
  reg signed [39:0] s40;
  reg [99:0] r100;
  reg signed [99:0] s100;
  reg [31:0] txt;
  reg [23:0] inner;
  reg [11:0] xz;
  reg [7:0] mem [0:3];
  integer i;
  real rv;
  time tv;
  wire [7:0] w = 8'h5a;
  int si;
  bit [2:0] bt;
  byte by;
  longint li;
  string sv;
  event e;
  parameter P = 12;
  localparam LP = -3;
  parameter PS = "pstr";
  parameter real PR = 2.5;
  initial begin
    r8 = 8'h0f; s8 = -1; r4 = 4'b1010; r64 = 64'h1_0000_0005; s40 = -2;
    r100 = {4'hf, 96'h0}; s100 = -100'sd12345678901234567890;
    txt = "hi"; inner = {"a", 8'h00, "b"}; xz = 12'b1x0z_xxxx_zzzz; mem[1] = 8'hc3;
    i = -5; rv = 1.5; tv = 64'd5000000000;
    si = -7; bt = 5; by = -2; li = -3; sv = "sv text";
    #1;
    $display("-- literal strings");
    $tf_show("abc", "");
    $display("-- numbers: full width, leading zeros, lower-case hex, signed decimal");
    $tf_show(8'h0f, -5, 5, 1'b1, -8'sd1, $signed(r8), r8 + 1);
    $display("-- x and z: whole digits in lower case, partial ones in upper case");
    $tf_show('bx, 8'bx, 8'bz, 8'b10x0z1x0, 8'b1111zzzz, 8'bxxxxzzzz, 12'hx3z, 12'h0x0);
    $tf_show(16'bzzzz_1zzz_0000_xxxx, xz, {8'h41, 8'bx});
    $display("-- registers, signed and wide");
    $tf_show(r8, s8, r4, r64, s40);
    $tf_show(r100, s100);
    $display("-- texts in registers: leading NULs dropped, inner NULs as blanks");
    $tf_show(txt, inner);
    $display("-- integer, time, memory word, wire, selects, parameters");
    $tf_show(i, tv, mem[1], w, r8[3], r8[7:4], P, LP);
    $display("-- SystemVerilog variables");
    $tf_show(si, bt, by, li, sv);
    $display("-- string parameter: its text, and its bytes in every radix");
    $tf_show(PS);
    $display("-- reals: the nearest integer, halves away from zero");
    $tf_show(rv, 1.25, -2.5, PR);
    rv = -1.5;
    $tf_show(rv);
    rv = 1.0e20;
    $tf_show(rv);
    rv = -1.0e20;
    $tf_show(rv);
    $display("-- system functions, an event");
    #4294967295;
    $tf_show($time, $realtime, e);
    $display("-- all x");
    r8 = 8'bx; txt = 32'bx;
    $tf_show(r8, txt);
  end
endmodule

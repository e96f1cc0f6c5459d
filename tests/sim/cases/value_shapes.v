// Values of bits in every radix, shown and recorded: odd and wide widths,
// signed and negative values, x and z bits (all, some, one), %0 forms and
// field widths, a net, parameters, a memory word, a select, an expression,
// $time and a real. The recorded calls show the values they had at the
// call, after every value changed.
module top;
  reg [0:0] w1;
  reg [4:0] w5;
  reg signed [6:0] s7;
  reg [32:0] w33;
  reg signed [32:0] s33;
  reg [64:0] w65;
  reg signed [99:0] s100;
  reg [129:0] w130;
  reg [11:0] xz;
  integer i;
  real r;
  reg [7:0] mem [0:3];
  integer idx;
  wire [9:0] net = {xz[5:0], 4'b1010};
  parameter [9:0] P = 10'h2a5;
  parameter signed [5:0] SP = -6'sd7;
  initial begin
    w1 = 1'bz; w5 = 5'b1x01z; s7 = -7'sd1; w33 = {1'b1, 32'h0000beef};
    s33 = -33'sd5; w65 = {1'b1, 64'h0123456789abcdef};
    s100 = -100'sd123456789012345678901234567;
    w130 = {2'b10, {32{4'bxz10}}}; xz = 12'bxxxx_zzzz_01x1;
    i = -123456; r = -2.5; mem[1] = 8'h9c; idx = 1;
    #7;
    $dispmon("v", 30, "w1 %b %o %d %h", w1, w1, w1, w1);
    $dispmon("v", 30, "w5 %b %o %d %h %X", w5, w5, w5, w5, w5);
    $dispmon("v", 30, "s7 %b %o %d %h [%0d] [%5d] [%-5d]", s7, s7, s7, s7, s7, s7, s7);
    $dispmon("v", 30, "w33 %b %o %d %h [%0h] [%0o]", w33, w33, w33, w33, w33, w33);
    $dispmon("v", 30, "s33 %o %d %h", s33, s33, s33);
    $dispmon("v", 30, "w65 %o %d %h [%0b]", w65, w65, w65, w65);
    $dispmon("v", 30, "s100 %d %h [%30d] [%-30h]", s100, s100, s100, s100);
    $dispmon("v", 30, "w130 %b %o %d %h", w130, w130, w130, w130);
    $dispmon("v", 30, "xz %b %o %d %h [%0h] [%08o]", xz, xz, xz, xz, xz, xz);
    $dispmon("v", 30, "other %d %h %b %d %h %0d %b %h %d %d %d", i, i, net, P, P, SP, mem[idx],
             mem[idx], i[15:4] + 1, $time, r);
    $dispmon("v", 5, "rec w5 %b %o %d %h, s7 %d %h, w33 %d %h", w5, w5, w5, w5, s7, s7, w33, w33);
    $dispmon("v", 5, "rec s100 %d %h, w130 %o %h", s100, s100, w130, w130);
    $dispmon("v", 5, "rec xz %b %d %h, w1 %b", xz, xz, xz, w1);
    $dispmon("v", 5, "rec other %d %h %b %d %b %d %d %d", i, i, net, SP, mem[idx], i[15:4] + 1, $time, r);
    w1 = 1; w5 = 0; s7 = 0; w33 = 0; s33 = 0; w65 = 0; s100 = 0; w130 = 0; xz = 0; i = 0;
    r = 0.0; mem[1] = 0;
    #1 $dispmon("v", 49, "the error: w5 is now %b", w5);
  end
endmodule

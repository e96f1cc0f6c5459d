// Values of several widths and kinds, with x and z bits, in every radix.
module top;
  reg [7:0] b8;
  reg [3:0] nib;
  reg [15:0] h16;
  reg [63:0] w64;
  integer i;
  reg signed [7:0] s8;
  reg [23:0] text;
  initial begin
    b8 = 8'h0f; nib = 4'b1x0z; h16 = 16'hxz5a; w64 = 64'h0123456789abcdef;
    i = -5; s8 = -8'sd3; text = "abc";
    $dispmon("v", 30, "b8: %b %o %d %h %H %x %X", b8, b8, b8, b8, b8, b8, b8);
    $dispmon("v", 30, "nib: %b %h %d", nib, nib, nib);
    $dispmon("v", 30, "h16: %b %h", h16, h16);
    $dispmon("v", 30, "w64: %h %d %0o", w64, w64, w64);
    $dispmon("v", 30, "int: %d %h %0b", i, i, i);
    $dispmon("v", 30, "signed: %d %h", s8, s8);
    $dispmon("v", 30, "fields: [%8h] [%-8h] [%08h] [%0h] [%2d] [%0d]", b8, b8, b8, b8, i, b8);
    $dispmon("v", 30, "text: [%s] [%6s] [%-6s] [%0s]", text, text, text, "007");
    $dispmon("v", 30, "literal: %d %s", 42, "lit");
    $dispmon("v", 30, "100%% at %t in %m");
  end
endmodule

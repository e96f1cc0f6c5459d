// Texts of 8 KiB and more print whole: a 20 KiB %s (letters, with a '|' after
// every 1024th character) and a 10000-digit %b. Icarus's own layer aborts on
// any text from 8192 characters on.
module top;
  localparam N = 20480;
  reg [8*N-1:0] text;
  reg [9999:0] bits;
  integer k;
  initial begin
    for (k = 0; k < N; k = k + 1)
      text[8*(N-1-k) +: 8] = (k % 1024 == 1023) ? "|" : "a" + k % 26;
    for (k = 0; k < 10000; k = k + 1)
      bits[k] = k % 3 == 0;
    $dispmon("long", 0, "%s", text);
    $dispmon("long", 0, "%b", bits);
    $dispmon("long", 0, "after the long texts");
  end
endmodule

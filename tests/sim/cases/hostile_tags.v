// Tags a testbench may get wrong: below 0, above 49, the largest integer,
// and x or z values, which the simulator reads as 0.
`timescale 1ns/1ns
module top;
  reg [31:0] tx, tz;
  initial begin
    tx = 32'bx;
    tz = 32'bz;
    $dispmon("tb", -1, "tag -1");
    $dispmon("tb", 50, "tag 50");
    $dispmon("tb", 2147483647, "tag 2147483647");
    $writemon("tb", -1, "writemon tag -1");
    $writemon("tb", 50, "writemon tag 50");
    $dispmon("tb", tx, "tag x is read as 0");
    $dispmon("tb", tz, "tag z is read as 0");
    $dispmon("tb", 1'bx, "literal x is read as 0");
    // $ch_dispmon takes tags 1 to 49 and values 0 and 1 only.
    $ch_dispmon("tb", -1, 1);
    $ch_dispmon("tb", 0, 1);
    $ch_dispmon("tb", 50, 1);
    $ch_dispmon("tb", 2147483647, 0);
    $ch_dispmon("tb", tx, 1);
    $ch_dispmon("tb", 20, 2147483647);
    $ch_dispmon("tb", 20, -1);
    $ch_dispmon("tb", 20, tz);
    $dispmon("tb", 20, "tag 20 of tb was switched off by value z: not shown");
    $parse_ch_dispmon("tb=-1=1,tb=0=1,tb=50=1,tb=2147483647=1,tb=99999999999=1,tb=20=7,tb=21=-99999999999");
    $ch_dispmon("all", 50, 0);
    $dispmon("tb", 49, "errors still shown");
  end
endmodule

// Mistakes in $dispmon_expect calls: reported while vvp compiles the design
// as errors of the unit "disp". At run time a call whose tag or count is not
// an integer, or out of range, records nothing and writes one line; so does a
// tag or count with x or z bits (read as 0, such a count would withdraw) or
// one that does not fit in 32 bits. A reg as unit or text is read as text,
// as $dispmon reads it.
module top;
  reg [7:0] r;
  reg [3:0] unknown;
  real x;
  initial begin
    r = 8'd49;
    x = 1.5;
    unknown = 4'b1x01;
    $dispmon_expect("rx", 49);
    $dispmon_expect(r, 49, 1);
    $dispmon_expect("rx", "49", 1);
    $dispmon_expect("rx", 49, x);
    $dispmon_expect("rx", 49, 1, r);
    $dispmon_expect("rx", 30, 1);
    $dispmon_expect("rx", 49, -1);
    $dispmon_expect("rx", 49, 64'h1_0000_0001);
    $dispmon_expect("rx", 6'b11000z, 1);
    $dispmon_expect("tx", 49, 1);
    $dispmon_expect("tx", 49, unknown);
    $dispmon("tx", 49, "expected: the count with x bits withdrew nothing");
    $dispmon("rx", 49, "a real error: no expectation of rx takes it");
  end
endmodule

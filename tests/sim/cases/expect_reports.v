// Mistakes in $dispmon_expect calls: reported while vvp compiles the design
// as errors of the unit "disp". At run time a call whose tag or count is not
// an integer, or out of range, records nothing and writes one line; a reg as
// unit or text is read as text, as $dispmon reads it.
module top;
  reg [7:0] r;
  real x;
  initial begin
    r = 8'd49;
    x = 1.5;
    $dispmon_expect("rx", 49);
    $dispmon_expect(r, 49, 1);
    $dispmon_expect("rx", "49", 1);
    $dispmon_expect("rx", 49, x);
    $dispmon_expect("rx", 49, 1, r);
    $dispmon_expect("rx", 30, 1);
    $dispmon_expect("rx", 49, -1);
    $dispmon("rx", 49, "a real error: no expectation of rx takes it");
  end
endmodule

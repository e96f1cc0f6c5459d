// $dispmon_expect takes its unit and text as $dispmon takes its unit: a
// parameter, a sized localparam, a string variable and a string-valued
// function call are strings, with no compile-time report. A real or $time
// where a text is read, or $time where an integer is read (Icarus aborts on
// its integer value), is reported when the call is checked and never read:
// such a call records nothing.
module top;
  parameter UNIT = "rx";
  localparam [8*3-1:0] TEXT = "crc";
  string s_unit = "tx";
  real r = 2.5;
  initial begin
    $dispmon_expect(UNIT, 49, 1, TEXT);
    $dispmon_expect(s_unit, 48, 1, $sformatf("slot %0d", 3));
    $dispmon_expect("rx", 49, 1, r);
    $dispmon_expect("rx", 49, 1, $time);
    $dispmon_expect("rx", 49, $time);
    $dispmon(UNIT, 49, "crc mismatch");
    $dispmon("tx", 48, "late in slot 3");
    $dispmon("rx", 49, "a real error");
  end
endmodule

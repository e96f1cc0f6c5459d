// One call site run many times: what the compile-time check kept for it (the
// argument count, the instance name, a literal unit and format) stands, and
// what can change from one call to the next is read again on every call: a
// tag in a variable (shown, then off, then shown), the values, the time, a
// unit in a string variable, a unit made by $sformatf.
module site;
  integer i;
  reg [5:0] tag;
  string unit;
  initial begin
    for (i = 0; i < 4; i = i + 1) begin
      tag = (i == 1) ? 6'd5 : 6'd30 + i;  // tag 5 is off
      #1 $dispmon("lit", tag, "call %0d with tag %0d in %m", i, tag);
    end
    for (i = 0; i < 3; i = i + 1) begin
      unit = (i == 0) ? "first" : (i == 1) ? "second" : "third";
      $dispmon(unit, 30, "string-variable unit, call %0d", i);
      $dispmon($sformatf("made%0d", i), 30, "$sformatf unit, call %0d", i);
    end
  end
endmodule

module top;
  site a();
  site b();
endmodule

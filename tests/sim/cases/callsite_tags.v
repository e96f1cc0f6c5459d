// Tags of one call site, run many times: a number or numbers folded into one
// is read once, when the site is checked; an expression over variables
// (which Icarus also calls a constant), a parameter and a variable are read
// on every call. The literal unit's record, kept by the site, follows the
// unit from the default enables to enables of its own ($ch_dispmon) and back.
module site;
  parameter P = 30;
  integer i;
  initial begin
    for (i = 0; i < 3; i = i + 1) begin
      #1;
      $dispmon("num", 30, "number, call %0d", i);
      $dispmon("num", 5, "off number, call %0d", i);
      $dispmon("folded", P + 1 - 1, "folded, call %0d", i);
      $dispmon("expr", i + 29, "i + 29, call %0d", i);
      $dispmon("cond", (i == 1) ? 30 : 5, "conditional, call %0d", i);
      $dispmon("param", P, "parameter, call %0d", i);
      // Tag 5 of "late" is switched on after the first call, off after the second.
      $dispmon("late", 5, "late unit, call %0d", i);
      if (i == 0) $ch_dispmon("late", 5, 1);
      if (i == 1) $ch_dispmon("late", 5, 0);
    end
  end
endmodule

module top;
  site a();
endmodule

// Reals where the monitor reads a text: a real unit (variable, constant,
// $realtime, expression), a real format, reals for %s, and reals as the unit
// of $ch_dispmon and the spec of $parse_ch_dispmon. Each is unreadable, with
// the monitor's usual messages; no machine bytes are shown and no unit is
// made of them. Reals read as numbers still show their values.
module top;
  real r = 1.5;
  initial begin
    #1 $dispmon(r, 30, "a real variable as unit");
    $dispmon(2.5, 30, "a real constant as unit");
    $dispmon($realtime, 30, "$realtime as unit");
    $dispmon(r * 2.0, 30, "a real expression as unit");
    $dispmon("tb", 30, r);
    $dispmon("tb", 30, "%%s of reals: [%s] [%s] [%s] [%s]", r, 2.5, $realtime, r + 1.0);
    $dispmon("tb", 30, "%%d and %%h of reals: %d %h", r, r * 4.0);
    $ch_dispmon(r, 20, 1);
    $parse_ch_dispmon(r);
    $dispmon("tb", 30, "done");
  end
endmodule

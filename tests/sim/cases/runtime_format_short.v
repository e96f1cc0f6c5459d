// A format known only at run time (a string variable, a $sformatf result)
// that wants more values than the call has: reported as the compile-time
// check reports a literal format, once per call site, and counted as an
// error; the other messages are printed as usual.
module top;
  string fmt;
  integer i;
  initial begin
    fmt = "value %d and %d";
    for (i = 0; i < 3; i = i + 1) $dispmon("tb", 49, fmt, i);
    $dispmon("tb", 30, $sformatf("%s %%s", "text"));
    $dispmon("tb", 30, fmt, 1, 2);
    #10 $finish;
  end
endmodule

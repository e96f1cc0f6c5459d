// The runs of the JUnit check: +pass passes, +v=N fails on one check with
// the value N, +usage has a tag typed wrong, +hang runs until a signal ends it.
module top;
  integer v;
  initial begin
    if (!$value$plusargs("v=%d", v)) v = 3;
    $dispmon("cpu", 30, "running <&>");
    if ($test$plusargs("hang")) forever #1 ;
    #5;
    if ($test$plusargs("usage")) $dispmon("cpu", 94, "typed wrong");
    else if (!$test$plusargs("pass"))
      $dispmon("cpu", 49, "read back %0d, expected \"%0d\"\001\nsecond line", v, v + 1);
    // +utf8: a byte that is not UTF-8, and a long text of two-byte characters.
    if ($test$plusargs("utf8")) $dispmon("cpu", 49, "caf\351 %0s", {100{"\303\251"}});
    #5 $finish;
  end
endmodule

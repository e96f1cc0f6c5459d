// A debug call whose format wants more values than it gets is refused by
// the compile-time check. Under +mon_usage_apart that report is printed but
// counted as a usage error only: with the default error limit of 1 the real
// error later is still shown, and the run ends by $finish, failing on both.
module top;
  reg [7:0] data;
  initial begin
    data = 8'h5a;
    $dispmon("cpu", 5, "detail %d %d", data);
    #1 $dispmon("cpu", 49, "read back %d", data);
    #1 $dispmon("cpu", 48, "after the error");
    #1 $finish;
  end
endmodule

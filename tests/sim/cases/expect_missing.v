// A negative test whose injected fault goes unreported: the checker reports
// one of the two expected errors, so the run fails with the reason, and
// +mon_exit_status makes vvp exit with status 1. The log file and the JSON
// record get the expectations too.
module top;
  initial begin
    $dispmon_expect("chk", 49, 2, "parity");
    #10 $dispmon("chk", 49, "parity error at 0x%h", 16'h0040);
    #10 $dispmon("tb", 30, "second fault injected, no report");
    $finish;
  end
endmodule

// A regression run with the end-of-run report and a trustworthy exit status.
// The warning limit is reached first, so the error that follows is muted:
// not shown, yet the run fails. +mon_summary +mon_exit_status +maxwarning=2
`include "monitor.vh"

module top;
  initial begin
    $dispmon("bus", 20, "not shown: info is off");
    $dispmon("bus", `MON_TAG_WARNING, "slow grant");
    $dispmon("bus", `MON_TAG_WARNING, "slow grant again");
    $dispmon("chk", `MON_TAG_ERROR, "not shown, but it fails the run");
    #50 $dispmon("tb", 30, "test done");
    $finish;
  end
endmodule

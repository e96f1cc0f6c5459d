// Enables changed while the simulation runs.
module top;
  initial begin
    $dispmon("cpu", 5, "hidden: debug is off by default");
    $ch_dispmon("cpu", 5, 1);
    $dispmon("cpu", 4, "hidden: below the level");
    $dispmon("cpu", 5, "shown: debug 5 is on for cpu");
    $dispmon("mem", 5, "hidden: mem follows the default");
    $ch_dispmon("cpu", 48, 0);
    $dispmon("cpu", 48, "hidden: warnings off for cpu");
    $dispmon("mem", 48, "shown: warning of mem");
    $ch_dispmon("all", 20, 1);
    $dispmon("mem", 25, "shown: info for all units");
    $dispmon("cpu", 5, "hidden: all units copied the default below 20");
    $ch_dispmon("all", 25, 0);
    $dispmon("cpu", 25, "hidden: info 25 off everywhere");
    $dispmon("cpu", 24, "shown: info 24 still on");
    $parse_ch_dispmon("cpu=1=1,,mem=40=0, bad=1=1,Upper=1=1,io=3 =1");
    $dispmon("cpu", 2, "shown: debug for cpu from the monitor spec");
    $dispmon("mem", 40, "hidden: mem tag 40 off from the monitor spec");
    $ch_dispmon("cpu", 0, 1);
    $ch_dispmon("cpu", 50, 1);
    $ch_dispmon("cpu", 3, 2);
    $ch_dispmon("cpu", 3);
    $parse_ch_dispmon("a=1=1", "b=1=1");
    $ch_dispmon("cpu", 1, 1, 99);
    $dispmon("cpu", 1, "shown: the fourth argument was ignored");
  end
endmodule

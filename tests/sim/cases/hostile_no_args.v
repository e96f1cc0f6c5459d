// Every task with no arguments at all, and $dispmon and $writemon with too
// few. The compile-time check reports $dispmon and $writemon; at run time they
// read nothing and print nothing, and the other tasks print their usage.
`timescale 1ns/1ns
module top;
  initial begin
    $dispmon;
    $writemon;
    $check_num_dispmon_errors;
    $ch_dispmon;
    $parse_ch_dispmon;
    $check_mon;
    $enable_dispmon_finish;
    $dispmon();
    $parse_ch_dispmon();
    $dispmon("tb");
    $writemon("tb", 0);
    $check_mon(1);
    $dispmon("tb", 0, "still running");
  end
endmodule

// $time, $stime and $realtime as integer arguments: the tag of $dispmon, the
// tag and value of $ch_dispmon and the value of $enable_dispmon_finish are
// read as their decimal values through both loaders, and %b of $realtime
// prints the same digits either way.
`timescale 1ns/1ns
module top;
  initial begin
    $enable_dispmon_finish($time);  // 0: external finish
    #1 $ch_dispmon("tb", 30, $time);
    $ch_dispmon("tb", 30, $stime);
    $ch_dispmon("tb", 30, $realtime);
    #29 $dispmon("tb", $realtime, "tag 30 from $realtime");
    $dispmon("tb", $time, "tag 30 from $time");
    $dispmon("tb", 30, "%b %d %h", $realtime, $realtime, $realtime);
    $ch_dispmon("tb", $time, 0);
    $dispmon("tb", 30, "hidden");
    $ch_dispmon("tb", $stime, 1);
    $ch_dispmon("tb", 30, $realtime);
    $enable_dispmon_finish($realtime);  // 30: internal finish
    $dispmon("tb", 49, "the error ends the run");
    $display("not reached");
  end
endmodule

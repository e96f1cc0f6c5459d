// A string where a tag must be a number: the compile-time check reports the
// calls of $dispmon, $writemon and $dispmon_enabled, which then do nothing
// when they run; $ch_dispmon and $ch_dispmon_scope say so when they run.
// Neither reads the string's bytes as a number ("49" is 13369).
module top;
  parameter TAG = "48";
  initial begin
    $dispmon("cpu", "49", "a literal string tag");
    $writemon("cpu", TAG, "a string parameter tag");
    if ($dispmon_enabled("cpu", "30")) $dispmon("tb", 30, "not reached");
    $ch_dispmon("cpu", "5", 1);
    $ch_dispmon_scope("top", "cpu", "5", 1);
    $dispmon("cpu", 5, "debug of cpu: still off");
    $dispmon("cpu", 49, "a tag that is a number");
  end
endmodule

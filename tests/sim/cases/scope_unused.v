// Scope rules whose pattern matched the instance of no message are listed by
// the report: "cpu0" is the prefix's name of top.cpu0, but a pattern matches
// the full path.
module cpu;
  initial begin
    $dispmon("cpu", 5, "debug of cpu: not on, cpu0 matches no full path");
    $dispmon("cpu", 20, "info of cpu: on by top.cpu0");
  end
endmodule

module top;
  cpu cpu0();
  initial $ch_dispmon_scope("*.nothere", "all", 5, 1);
endmodule

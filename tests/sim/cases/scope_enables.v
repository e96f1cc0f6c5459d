// Enables by scope: two cores of one unit with a cache below each. The
// command line turns on debug for core 1 only, info for every cache through
// a pattern over the subtree, and everything for a pattern that matches no
// instance. At run time a later rule wins over an earlier one for the tags
// it has a say on, and rules that are wrong get one line each.
module cache;
  always @(top.step) begin
    $dispmon("l2c", 5, "l2c debug in %m");
    $dispmon("l2c", 25, "l2c info in %m");
  end
endmodule

module core #(parameter ID = 0);
  cache l2c();
  always @(top.step) begin
    #ID;
    $dispmon("cpu", 5, "cpu debug in %m");
    $dispmon("cpu", 25, "cpu info in %m");
    $dispmon("cpu", 48, "cpu warning in %m");
  end
endmodule

module top;
  event step;
  core #(1) cpu0();
  core #(2) cpu1();
  initial begin
    #1 -> step;
    #10;
    // Every unit's info on at and below core 0 (tags 20 to 49), then core
    // 0's warnings off: the later rule wins on tag 48.
    $ch_dispmon_scope("top.cpu0*", "all", 20, 1);
    $ch_dispmon_scope("top.cpu0", "cpu", 48, 0);
    -> step;
    #10;
    // Debug 5 off for both cores: the later rule wins over +mon_scope.
    $ch_dispmon_scope("top.cpu?", "cpu", 5, 0);
    -> step;
    #10;
    $ch_dispmon_scope("", "cpu", 5, 1);
    $ch_dispmon_scope("top", "cpu", 50, 1);
    $ch_dispmon_scope("top", "cpu", 5);
  end
endmodule

// Enables by scope, waivers and required activity through DPI-C: two cores
// of one unit, each with a cache below it. The run changes enables for one
// core, a subtree and a pattern that matches nothing, asks dispmon_enabled
// from each core, and waives and requires messages; the plusargs variants
// add rules, waivers and required counts from the command line.
module cache;
  `include "kestrane_monitor.svh"
  always @(top.step) begin
    dispmon("l2c", 5, $sformatf("l2c debug in %m"));
    dispmon("l2c", 25, $sformatf("l2c info in %m"));
  end
endmodule

module core #(parameter int ID = 0);
  `include "kestrane_monitor.svh"
  cache l2c();
  always @(top.step) begin
    #ID;
    $display("%m: cpu debug enabled=%0d", dispmon_enabled("cpu", 5));
    dispmon("cpu", 5, $sformatf("cpu debug in %m"));
    dispmon("cpu", 48, $sformatf("cpu warning in %m"));
    dispmon("cpu", 49, $sformatf("cpu error in %m"));
  end
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  event step;
  core #(1) cpu0();
  core #(2) cpu1();

  initial begin
    dispmon("tb", MON_TAG_PLAIN, "start");
    // Errors of core 1 are known: waived, with a scope; a timeout anywhere
    // with a text, next to an expectation for the same message.
    dispmon_waive("cpu", MON_TAG_ERROR, "", "top.cpu1");
    dispmon_waive("tb", MON_TAG_ERROR, "timeout", "");
    dispmon_waive("io", MON_TAG_WARNING, "", "");
    dispmon_require("l2c", 25, 2);
    dispmon_require("tb", -1, 9);
    #1 -> step;
    #10;
    ch_dispmon_scope("top.cpu0", "cpu", 5, 1);
    ch_dispmon_scope("top.*.l2c", "l2c", 20, 1);
    ch_dispmon_scope("nowhere*", "all", 1, 1);
    -> step;
    #10;
    // A later rule wins: both cores' warnings off, then core 1's on again.
    ch_dispmon_scope("top.cpu*", "cpu", 48, 0);
    ch_dispmon_scope("top.cpu1", "cpu", 48, 1);
    -> step;
    #10;
    dispmon_expect("tb", MON_TAG_ERROR, 1, "timeout");
    dispmon("tb", MON_TAG_ERROR, "timeout 1: expected");
    dispmon("tb", MON_TAG_ERROR, "timeout 2: waived");
    ch_dispmon_scope("", "cpu", 5, 1);
    dispmon_waive("cpu", 47, "", "");
    dispmon_require("cpu", 50, 1);
    $finish;
  end
endmodule

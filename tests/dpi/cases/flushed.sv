// The log and the JSON record have what standard output has at each of its
// flushes: after every message by default; with +mon_flush=step, a time
// step's messages when a message of a later time step comes, and the rest at
// the end. The testbench counts the files' lines as it goes (flushed.cpp).
import "DPI-C" function int tb_lines(string path);

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  task automatic show(string when);
    $display("%s: log %0d lines, record %0d", when, tb_lines("run.log"), tb_lines("run.jsonl"));
  endtask
  initial begin
    dispmon("tb", MON_TAG_PLAIN, "one");
    dispmon("tb", MON_TAG_PLAIN, "two");
    show("time 0");
    #1 dispmon("tb", MON_TAG_PLAIN, "three");
    show("time 1");
    #1 show("time 2");
    $finish;
  end
endmodule

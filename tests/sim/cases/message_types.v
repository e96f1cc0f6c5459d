// Every message type with its prefix, from the top and from nested instances.
`timescale 1ns/1ps
module core;
  task report;
    $dispmon("core", 30, "plain from %m");
  endtask
  initial #2 report;
endmodule

module cpu;
  core core0();
  initial #1 $dispmon("cpu", 48, "a warning from the cpu");
endmodule

module top;
  cpu cpu1();
  initial begin
    $ch_dispmon("all", 1, 1);
    $dispmon("tb", 0, "plain tag 0");
    $dispmon("tb", 5, "debug tag 5");
    $dispmon("tb", 25, "info tag 25");
    $dispmon("tb", 47, "plain tag 47");
    $dispmon("tb", 48, "warning tag 48");
    #5 $dispmon("tb", 49, "error tag 49 at %t");
  end
endmodule

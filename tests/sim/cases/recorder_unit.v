// The recorder, one ring per unit: the last 3 suppressed messages of a unit
// come before its error, oldest first, each with its own time, instance and
// the values it had at the call; the ring is then empty, so a second error
// comes alone. Tag 0, muted warnings and muted errors are not recorded, and
// an open $writemon line is ended first.
module sub;
  task say(input [7:0] v);
    $dispmon("rx", 25, "sub sees %h", v);
  endtask
endmodule

module top;
  reg [7:0] count;
  sub u_sub();
  initial begin
    $ch_dispmon("rx", 48, 0);
    count = 8'h01;
    #5 $dispmon("rx", 10, "dropped by the depth, count %h", count);
    count = 8'h02;
    #5 $dispmon("rx", 10, "count %h = %0d (%5d|%-4b|) at %t in %m", count, count, count, count);
    count = 8'h03;
    $dispmon("rx", 48, "a muted warning is counted, not recorded");
    #5 u_sub.say(count);
    $dispmon("tx", 5, "tx keeps its own ring");
    count = 8'h04;
    #5 $writemon("rx", 15, "writemon %0d", count);
    count = 8'h05;
    $dispmon("rx", 30, "shown line");
    $writemon("rx", 30, "open line");
    #5 $dispmon("rx", 49, "first error, count now %h", count);
    #5 $dispmon("rx", 49, "second error: nothing recorded since");
    $dispmon("tx", 49, "tx error");
  end
endmodule

// +mon_summary on a passing run that ends when it runs out of events: the
// report counts each type per unit (warnings alone do not fail the run) and
// starts on a fresh line after a line left open by $writemon.
module top;
  initial begin
    $dispmon("cpu", 5, "a debug message");
    $dispmon("cpu", 6, "tag 6 is on too: the spec switched on tags 5 and up");
    $dispmon("cpu", 2, "hidden: tag 2 is off");
    $dispmon("mem", 20, "info");
    $dispmon("mem", 48, "a warning");
    $dispmon("mem", 31, "plain");
    #10 $writemon("tb", 30, "the line is left open");
  end
endmodule

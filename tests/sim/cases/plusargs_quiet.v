// +quiet with a +mon+ monitor spec: the units it set up give way to the default
// unit's, tag 49 stays on and tag 30 goes off everywhere.
module top;
  initial begin
    $dispmon("cpu", 30, "hidden: tag 30 is off");
    $dispmon("cpu", 5, "hidden: the debug from +mon+ was replaced");
    $dispmon("cpu", 0, "tag 0 is always shown");
    $ch_dispmon("cpu", 10, 1);
    $dispmon("cpu", 10, "the notice above was hidden, this one is shown");
    $dispmon("cpu", 49, "errors stay on");
  end
endmodule

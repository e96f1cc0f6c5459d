// Started with +quiet: tag 30, the tag of the start-up notices, is switched
// off in every unit, errors are switched on, and every unit takes the default
// unit's settings for the other tags.
module top;
  initial begin
    $dispmon("tb", 0, "tag 0 is always shown");
    $dispmon("tb", 30, "not shown under +quiet");
    $dispmon("tb", 31, "tag 31 is still on");
    $dispmon("tb", 49, "errors are shown");
  end
endmodule

// Rings printed on demand with $dispmon_recorder: one unit's, then every
// unit's in call order, each emptied; a unit that was never met and a call
// without a unit print nothing of the rings. The byte cap keeps the newest
// records of all rings that fit together.
module top;
  initial begin
    #1 $dispmon("a", 5, "a one");
    $dispmon("b", 5, "b one");
    #1 $dispmon("a", 5, "a two");
    $dispmon_recorder("a");
    $dispmon_recorder("a");
    $dispmon_recorder("nobody");
    #1 $dispmon("c", 5, "c one");
    $dispmon_recorder("all");
    $dispmon_recorder("all");
    $dispmon_recorder();
  end
endmodule

// The byte cap of all rings together: each record here takes about seventy
// bytes, so a cap of 160 bytes keeps the newest two of the four,
// whichever ring they are in.
module top;
  initial begin
    #1 $dispmon("a", 5, "a one");
    #1 $dispmon("b", 5, "b one");
    #1 $dispmon("a", 5, "a two");
    #1 $dispmon("b", 5, "b two");
    $dispmon_recorder("all");
  end
endmodule

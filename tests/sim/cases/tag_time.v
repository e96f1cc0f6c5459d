// A tag from $time or $stime is the low 32 bits of the time, as tf_getp reads
// any tag; Icarus's own PLI 1.0 layer aborts on the integer value of $time.
`timescale 1ns/1ns
module top;
  initial begin
    #30 $dispmon("u", $time, "tag 30 from $time");
    $writemon("u", $stime, "tag 30 from $stime,");
    $dispmon("u", $stime, " continued");
    #(64'd4294967296) $dispmon("u", $time, "tag 30 again: the low 32 bits of %t");
    $dispmon("u", $stime, "and of $stime");
    #20 $dispmon("u", $time, "tag 50 is out of range");
  end
endmodule

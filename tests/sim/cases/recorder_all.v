// The recorder's `all` mode: the first error of any unit prints the records
// of every unit, merged in the order of their calls; a later error prints
// only what was recorded since.
module top;
  integer i;
  initial begin
    for (i = 0; i < 3; i = i + 1) begin
      #1 $dispmon("a", 5, "a step %0d", i);
      $dispmon("b", 22, "b step %0d", i);
    end
    #1 $dispmon("c", 40, "c at the end");
    $dispmon("b", 49, "error of b");
    #1 $dispmon("a", 5, "a after the first error");
    $dispmon("c", 49, "error of c");
    $dispmon("a", 49, "error of a: nothing new");
  end
endmodule

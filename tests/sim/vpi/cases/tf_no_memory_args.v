// Exhausted memory in the TF layer: a call with more arguments than fit in
// place needs an allocation for their handles. When it fails, this is
// reported, the call is seen as one without arguments, and the simulation
// ends after the call.
module top;
  initial begin
    $tf_fail_allocs(1);
    $tf_show(1, 2, 3, 4, 5, 6, 7, 8, 9);
    $display("not reached");
  end
endmodule

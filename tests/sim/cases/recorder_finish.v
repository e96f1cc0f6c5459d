// The recorder at an internal finish: the error that reaches the limit comes
// after its own unit's records, and the records of every other unit come
// before the notice that ends the run.
module top;
  initial begin
    $enable_dispmon_finish(1);
    #1 $dispmon("a", 5, "a before the end");
    $dispmon("b", 22, "b before the end");
    #1 $dispmon("a", 49, "the error that ends the run");
    $display("not reached");
  end
endmodule

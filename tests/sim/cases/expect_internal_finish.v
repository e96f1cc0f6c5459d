// Internal finish: expected errors never end the run; the first real one
// does, at the limit of 1.
module top;
  initial begin
    $enable_dispmon_finish(1);
    $dispmon_expect("rx", 49, 2);
    #10 $dispmon("rx", 49, "injected error %0d", 1);
    $dispmon("rx", 49, "injected error %0d", 2);
    $dispmon("rx", 30, "still running");
    $dispmon("rx", 49, "a real error ends the run");
    $display("not reached");
  end
endmodule

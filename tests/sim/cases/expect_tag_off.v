// While the error tag of a unit is off, an expected error is still taken from
// its expectation (the expectation decides, not the enable), but it is not
// printed. An error that no expectation takes is dropped as usual.
module top;
  integer errors;
  initial begin
    $ch_dispmon("rx", 49, 0);
    $dispmon_expect("rx", 49, 1, "injected");
    $dispmon("rx", 49, "an error that nobody expected");
    $dispmon("rx", 49, "the injected error");
    $dispmon("rx", 49, "the injected error again: beyond the count, dropped");
    $check_num_dispmon_errors(errors);
    $dispmon("tb", 0, "errors %0d", errors);
    $ch_dispmon("rx", 30, 1);
    $dispmon_expect("rx", 49, 1);
    $dispmon("rx", 49, "expected, and shown now that the tag is on");
  end
endmodule

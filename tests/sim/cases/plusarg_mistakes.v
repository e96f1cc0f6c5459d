// Plusargs that look like monitor options but are none, each named in a
// notice with the option it was probably meant to be, ahead of the notices of
// the options themselves. The testbench's own +seed=7 and +trace are left alone.
module top;
  integer errors;
  initial begin
    $dispmon("tb", 0, "first message");
    $dispmon("tb", 49, "one error");
    $dispmon("tb", 49, "second error");
    $check_num_dispmon_errors(errors);
    $display("errors %0d", errors);
  end
endmodule

// Expected errors in external finish, the mode at start, with the error limit
// of 1: expected errors are printed with their own label, are not counted and
// reach no limit; one beyond the declared count is a real error again and
// reaches the limit. A text narrows an expectation to the messages that
// contain it, and a count of 0 withdraws what is still open.
module top;
  integer errors, finish_type, pending;
  initial begin
    $dispmon_expect("rx", 49, 2);
    $dispmon_expect("rx", 49, 1, "crc");
    $dispmon_expect("rx", 48, 3);
    #10 $dispmon("rx", 49, "parity error in frame %0d", 1);
    $dispmon("rx", 49, "crc mismatch: %h", 16'hbeef);
    $writemon("rx", 30, "waiting for frame 3 ...");
    $dispmon("rx", 49, "parity error in frame %0d", 3);
    $dispmon("rx", 48, "slow response");
    $dispmon_expect("rx", 48, 0);  // the two warnings still open are withdrawn
    #10 $check_num_dispmon_errors(errors);
    $check_mon(finish_type, pending);
    $dispmon("tb", 0, "errors %0d, finish type %0d, pending %0d", errors, finish_type, pending);
    $dispmon("rx", 48, "a real warning: the expected ones were withdrawn");
    $dispmon("rx", 49, "a real error: beyond the declared count");
    $dispmon("rx", 49, "not shown: the limit switched errors off");
    $check_num_dispmon_errors(errors);
    $check_mon(finish_type, pending);
    $dispmon("tb", 0, "errors %0d, finish type %0d, pending %0d", errors, finish_type, pending);
  end
endmodule

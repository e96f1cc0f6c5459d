// The testbench and a user's VPI module report through one monitor: the
// start-up notices come once, the module's errors are counted with the
// testbench's, and the warning limit of 2 is reached by one warning of each.
module top;
  integer errors, finish_type, pending;
  initial begin
    $dispmon("tb", 49, "error from the testbench");
    $user_error("error from the user module");
    $check_num_dispmon_errors(errors);
    $dispmon("tb", 0, "errors counted: %0d", errors);
    $user_warning("warning from the user module");
    $dispmon("tb", 48, "warning from the testbench");
    $check_mon(finish_type, pending);
    $dispmon("tb", 0, "finish type %0d, pending %0d", finish_type, pending);
    $user_error("not shown: errors are off once a finish is pending");
    $check_num_dispmon_errors(errors);
    $dispmon("tb", 0, "errors counted: %0d", errors);
  end
endmodule

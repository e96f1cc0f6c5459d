// The error limit in external finish, the mode at start: the library records
// a pending finish and hides warnings and errors; the testbench asks
// $check_mon and ends the run with a failing exit status. +maxerror=2
`include "monitor.vh"

module top;
  integer errors, finish_type, pending;
  initial begin
    $dispmon("chk", `MON_TAG_ERROR, "mismatch at 0x%h", 16'h0040);
    $dispmon("chk", `MON_TAG_ERROR, "mismatch at 0x%h", 16'h0044);
    $dispmon("chk", `MON_TAG_ERROR, "not shown and not counted: errors are off now");
    $dispmon("chk", 30, "plain messages go on");
    #100;
    $check_num_dispmon_errors(errors);
    $check_mon(finish_type, pending);
    $dispmon("tb", 0, "errors %0d, finish type %0d, pending %0d", errors, finish_type, pending);
    if (pending && finish_type == `FINISH_TYPE_ERRORS)
      $fatal(1, "error limit reached");
    $finish;
  end
endmodule

// A negative test: the testbench injects two parity faults and declares the
// two errors the checker must report. They are printed as expected errors,
// not counted, and reach no limit; the error limit is 1, the one at start.
// A third error would be a real one again. The end-of-run report lists the
// expectation, and the run passes. +mon_summary +mon_exit_status
`include "monitor.vh"

module top;
  integer errors;
  initial begin
    $dispmon_expect("chk", `MON_TAG_ERROR, 2, "parity");
    #10 $dispmon("chk", `MON_TAG_ERROR, "parity error at 0x%h", 16'h0040);
    #10 $dispmon("chk", `MON_TAG_ERROR, "parity error at 0x%h", 16'h0044);
    $check_num_dispmon_errors(errors);
    $dispmon("tb", 0, "real errors: %0d", errors);
  end
endmodule

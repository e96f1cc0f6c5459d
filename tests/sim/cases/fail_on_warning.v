// +mon_fail_on_warning: a counted warning fails the run; a waived one and an
// expected one do not count. The failing run exits with status 1
// (+mon_exit_status).
module top;
  initial begin
    $dispmon_expect("tb", 48, 1);
    $dispmon("tb", 48, "expected: does not fail the run");
    $dispmon("tb", 48, "known issue 17: waived, does not fail the run");
    $dispmon("tb", 48, "a real warning fails the run");
  end
endmodule

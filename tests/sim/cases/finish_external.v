// External finish (the setting at start): reaching a limit records a pending
// finish and silences warnings and errors; the testbench reads it with
// $check_mon and ends the run itself with a failing status.
module top;
  integer n, t, p;
  initial begin
    $check_mon(t, p);
    $display("before: type %0d pending %0d", t, p);
    $dispmon("tb", 48, "the first warning reaches the limit");
    $dispmon("tb", 49, "hidden: errors are off now");
    $dispmon("tb", 48, "hidden: warnings too");
    $dispmon("tb", 30, "plain messages go on");
    $check_num_dispmon_errors(n);
    $check_mon(t, p);
    $display("after: errors %0d type %0d pending %0d", n, t, p);
    $check_mon(t, t);
    $display("same variable twice holds the type: %0d", t);
    if (p) $fatal(1, "monitor finish pending");
  end
endmodule

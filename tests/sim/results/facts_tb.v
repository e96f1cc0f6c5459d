// The runs of the check of what a result records of its run
// (run_result_facts.sh): a notice, then +n=N failing checks, one line each.
module top;
  integer i, n;
  initial begin
    if (!$value$plusargs("n=%d", n)) n = 1;
    $dispmon("cpu", 30, "running");
    for (i = 1; i <= n; i = i + 1) $dispmon("cpu", 49, "check %0d failed", i);
    #5 $finish;
  end
endmodule

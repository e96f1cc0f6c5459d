// Started with +mon_log=run.log +mon_jsonl=run.jsonl +mon_summary: the log
// holds what the monitor wrote to standard output, and run.jsonl one record
// per message, then the end-of-run report.
module top;
  initial begin
    $display("the testbench's own line: not in the log");
    $writemon("tb", 30, "a line ");
    #5 $dispmon("tb", 30, "in two parts");
    $dispmon("tb", 49, "bad \"data\"\nsecond line");
  end
endmodule

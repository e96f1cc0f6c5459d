// +mon_jsonl naming the +mon_log file under another name (./run.log) is
// refused as the same name is: one file written by both would have its lines
// cut into each other. The log is written alone, whole.
module top;
  initial begin
    $dispmon("tb", 30, "a line of the log");
    $dispmon("tb", 49, "an error of the log");
  end
endmodule

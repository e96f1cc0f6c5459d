// +mon_log=run.log: everything the library writes to standard output after
// it read its options is also in run.log, in the same order; the testbench's
// own $display lines are not. The notice of an internal finish and the
// end-of-run report are there too.
module top;
  initial begin
    $enable_dispmon_finish(1);
    $dispmon("tb", 30, "a tagged line");
    $display("a $display line, not in the log");
    $writemon("tb", 30, "an open line ");
    $dispmon("tb", 49, "an error ends it\nand has two lines");
    $ch_dispmon("tb", 60, 1);
    $dispmon("tb", 48, "a warning");
    $dispmon("tb", 49, "the last error");
  end
endmodule

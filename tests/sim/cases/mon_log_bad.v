// A +mon_log or +mon_jsonl file that cannot be put (a folder of its path
// that cannot be made, a path that is a folder) gets one error line naming
// the path and the reason; the run goes on.
module top;
  initial $dispmon("tb", 30, "still printed");
endmodule

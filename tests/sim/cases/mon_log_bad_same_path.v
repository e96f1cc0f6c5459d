// +mon_log and +mon_jsonl name one path that cannot be put: each open
// fails on its own, with its own reason; the record is not said to be the
// log's file, since no log was opened.
module top;
  initial $dispmon("tb", 30, "still printed");
endmodule

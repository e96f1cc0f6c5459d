// An error that the user's module sends from its own end-of-simulation
// callback, which Icarus runs after the monitor's end-of-run report: the
// run had passed, the late error fails it (+late_note: a plain message, which
// changes nothing). The result line follows, and the exit status the result.
// The log and the JSON-lines record stay open for it: they end with the same
// result, the record with the report's record again, counting the error.
module top;
  initial begin
    $dispmon("tb", 30, "test done");
    if ($test$plusargs("late_note")) $user_error_at_end("all checked", 30); else $user_error_at_end("scoreboard not empty at the end");
    #10 $finish;
  end
endmodule

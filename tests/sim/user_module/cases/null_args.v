// Every call of the C API with a NULL pointer says so in one line and does
// nothing else; the run goes on and the next message is printed as usual.
module top;
  initial begin
    $dispmon("tb", 30, "before");
    $user_null_calls;
    $dispmon("tb", 30, "done");
  end
endmodule

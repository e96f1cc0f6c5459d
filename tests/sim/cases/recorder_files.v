// Recorded lines reach the log and the JSON record, which marks them
// "recorded" and gives each its own time and location; they are counted
// nowhere in the report, and the verdict is that of the error alone.
module top;
  reg [3:0] state;
  initial begin
    state = 4'd1;
    #3 $dispmon("fsm", 12, "state %d", state);
    state = 4'd2;
    #3 $dispmon("fsm", 49, "stuck in state %d", state);
  end
endmodule

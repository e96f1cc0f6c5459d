// A testbench that never ends by itself: the run is ended by a signal. Its
// debug call with a format that wants two values is refused at compile time,
// so the monitor starts up before vvp's simulation (and vvp's own signal
// handlers) start: the monitor's handler must still see the signal.
module top;
  reg [7:0] data;
  initial begin
    data = 1;
    $dispmon("tb", 5, "detail %d %d", data);
    $dispmon("tb", 30, "running");
    forever #1 ;
  end
endmodule

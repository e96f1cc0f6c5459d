// A testbench that never ends by itself, as forever.v, whose simulator gets
// its signal again at the end of the simulation (second_signal.vpi): the
// monitor's result must still come whole.
module top;
  initial begin
    $dispmon("tb", 30, "running");
    $signal_again(15);
    forever #1 ;
  end
endmodule

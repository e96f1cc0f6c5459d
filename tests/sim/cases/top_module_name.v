// The run's names default to the top-level module's name: of two top-level
// modules, the one that holds the design, whichever sends the first message.
module clock_gen;
  initial $dispmon("clk", 30, "the first message, from a lone top-level module");
endmodule
module dut;
endmodule
module bench;
  dut u_dut();
  initial #1 $dispmon("tb", 30, "done");
endmodule

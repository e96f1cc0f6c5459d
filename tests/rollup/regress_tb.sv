// The regression's testbench for Verilator through DPI-C: what a run does is
// chosen by its seed (+seed=N or one of the other common seed plusargs), in
// ten: six pass, two fail the adder's check with values of their own, one
// fails the bus's check, one stalls until it is killed.
module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int seed, a, b;
  initial begin
    if (!$value$plusargs("seed=%d", seed) && !$value$plusargs("random_seed=%d", seed) &&
        !$value$plusargs("ntb_random_seed=%d", seed) && !$value$plusargs("verilator+seed+%d", seed))
      seed = 0;
    a = seed * 7 % 100;
    b = seed * 13 % 100;
    dispmon("alu", 30, $sformatf("adding %0d and %0d", a, b));
    #5;
    case (seed % 10)
      6, 7: dispmon("alu", 49, $sformatf("sum of %0d and %0d is %0d, expected %0d", a, b, a + b + 1, a + b));
      8: dispmon("bus", 49, $sformatf("no ack for the write to 'h%h", seed[15:0]));
      9: begin
        dispmon("bus", 30, "stalled: waiting for an ack");
        forever #1;
      end
      default: dispmon("alu", 30, $sformatf("sum of %0d and %0d is %0d", a, b, a + b));
    endcase
    #5 $finish;
  end
endmodule

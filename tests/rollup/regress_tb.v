// The testbench of the regression: what a run does is chosen by its seed,
// read from +seed=N or one of the other common seed plusargs. A run of a seed
// that is
//   11 modulo 30 never calls the monitor: it checks with $display alone, and
//     for 11 modulo 60 fails with its own $error;
//   13 modulo 60 hangs before its first call: quietly until the regression's
//     timeout for 13 modulo 120, else printing that it stalled, so that it is
//     killed at once;
// and any other run calls the monitor first, and then for a seed that is
//   7 modulo 15 ends with its own $fatal;
//   6 or 7 modulo 10 fails the adder's check, with operands of its own
//     (negative ones among them);
//   8 modulo 10 fails the bus's check, on a port and with data of its own
//     (hex data without a decimal digit among them);
//   9 modulo 10 stalls on the bus, printing so, until it is killed;
// and passes otherwise.
module regress;
  integer seed, a, b;
  initial begin
    if (!$value$plusargs("seed=%d", seed) && !$value$plusargs("random_seed=%d", seed) &&
        !$value$plusargs("ntb_random_seed=%d", seed) && !$value$plusargs("verilator+seed+%d", seed))
      seed = 0;
    a = seed * 7 % 100 - 50;
    b = seed * 13 % 100 - 50;
    if (seed % 30 == 11) begin
      $display("checking %0d and %0d without the monitor", a, b);
      #5 if (seed % 60 == 11) $error("sum of %0d and %0d is %0d", a, b, a + b + 1);
    end else if (seed % 60 == 13) begin
      if (seed % 120 != 13) begin
        $display("stalled: waiting for the reset");
        $fflush;
      end
      forever #1 ;
    end else begin
      $dispmon("alu", 30, "adding %0d and %0d", a, b);
      #5;
      if (seed % 15 == 7) $fatal(1, "lost the sum of %0d and %0d", a, b);
      case (seed % 10)
        6, 7: $dispmon("alu", 49, "sum of %0d and %0d is %0d, expected %0d", a, b, a + b + 1, a + b);
        8: $dispmon("bus", 49, "timeout on port%0d data %0h", seed % 16, seed * 37 % 256);
        9: begin
          $dispmon("bus", 30, "stalled: waiting for an ack");
          forever #1 ;
        end
        default: $dispmon("alu", 30, "sum of %0d and %0d is %0d", a, b, a + b);
      endcase
    end
    #5 $finish;
  end
endmodule

// One testbench, many runs: the seed (+seed=N) picks the operands, and
// some seeds hit one of two bugs; with a seed from 24 on, one in 25 hangs.
module regression;
  integer seed, a, b, sum;
  initial begin
    if (!$value$plusargs("seed=%d", seed)) seed = 1;
    a = seed * 7 % 100;
    b = seed * 13 % 100;
    sum = a + b;
    if (seed % 5 == 3) sum = sum + 1;  // bug 1: the adder is off by one
    $dispmon("alu", 30, "adding %0d and %0d", a, b);
    #5;
    if (sum != a + b)
      $dispmon("alu", 49, "sum of %0d and %0d is %0d, expected %0d", a, b, sum, a + b);
    if (seed % 7 == 0)  // bug 2: the bus drops a write
      $dispmon("bus", 49, "no ack for the write to 'h%h", seed[15:0]);
    if (seed % 25 == 24)  // bug 3: the handshake never ends
      forever #10;
    #5 $finish;
  end
endmodule

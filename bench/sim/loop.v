// The simulator benchmark: one loop of N task calls, of the one variant named
// by a macro at compile time, inside the instance bench.u1. N comes from the
// plusarg +n=N. Every variant takes the same arguments, so the loops differ
// only in the task that is called.
//
//   BENCH_FLOOR    $bench_floor: reads the unit text and the tag, and returns
//   BENCH_OFF      $dispmon with tag 5, which the default unit suppresses
//   BENCH_REC      $dispmon with tag 5 and two values, for a run with
//                  +mon_recorder: suppressed and recorded
//   BENCH_ON       $dispmon with tag 30, shown as a plain message
//   BENCH_DISPLAY  $display of the text that BENCH_ON prints
//   BENCH_EMPTY    the loop alone
module bench;
  bench_loop u1();
endmodule

module bench_loop;
  reg [31:0] value;
  reg [63:0] name;
  integer n;
  integer i;

  initial begin
    if (!$value$plusargs("n=%d", n)) n = 1000;
    value = 32'h0000beef;
    name = "core_alu";
    // A time text of several digits, as in a long run.
    #123456;
    for (i = 0; i < n; i = i + 1) begin
`ifdef BENCH_FLOOR
      $bench_floor("cpu", 5, "value %h count %d name %s", value, i, name);
`elsif BENCH_OFF
      $dispmon("cpu", 5, "value %h count %d name %s", value, i, name);
`elsif BENCH_REC
      $dispmon("cpu", 5, "value %h count %d", value, i);
`elsif BENCH_ON
      $dispmon("cpu", 30, "value %h count %d name %s", value, i, name);
`elsif BENCH_DISPLAY
      $display("%0t: cpu[u1]: value %h count %0d name %s", $time, value, i, name);
`endif
    end
  end
endmodule

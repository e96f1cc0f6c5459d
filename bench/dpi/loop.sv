// The loop of the DPI-C rows of make bench: +n=N runs of a function whose body
// is chosen by a define, at time 5. BENCH_FLOOR's body is the measured body
// with the monitor replaced by a bare DPI call of the same arguments.
// BENCH_SHOWN sends a shown message, and BENCH_DISPLAY prints the same line
// with Verilator's $display. +per_step=K waits one time unit after every K
// runs (the wall-time rows), so that messages come in many time steps.
module top;
`include "kestrane_monitor.svh"
  import "DPI-C" context function bit bench_dpi_bare(string unit, int tag);
  int n, per_step, sink;
  function automatic void step(int i);
`ifdef BENCH_FLOOR
    if (bench_dpi_bare("u", 20)) sink += i;
`elsif BENCH_OFF
    `DISPMON("u", 20, ("value %0d", i));
`elsif BENCH_WANTED
    if (dispmon_wanted("u", 20)) dispmon_at(`__FILE__, `__LINE__, "u", 20, $sformatf("value %0d", i));
`elsif BENCH_SHOWN
    dispmon("u", 30, $sformatf("value %0d", i));
`elsif BENCH_DISPLAY
    $display("%0t: u[top]: value %0d", $time, i);
`endif
  endfunction
  initial begin
    if (!$value$plusargs("n=%d", n)) n = 1000;
    if (!$value$plusargs("per_step=%d", per_step)) per_step = 0;
    #5;
    for (int i = 0; i < n; i++) begin
      step(i);
      if (per_step != 0 && (i + 1) % per_step == 0) #1;
    end
    $finish;
  end
endmodule

// Calls from the clocked processes of several instances, which a model built
// with --threads 2 runs on its worker threads: the output is that of the
// single-threaded model. Each stage speaks at cycles of its own, so the order
// of the lines does not hang on the order in which the processes run. The
// unit table is built, enables are changed, errors are counted and the limit
// is reached from those processes; with +internal the monitor ends the run
// there.
module stage #(parameter int N = 0) (input logic clk, input int cycle);
  `include "kestrane_monitor.svh"
  int errors;
  always @(posedge clk) begin
    if (cycle % 4 == N) begin
      `DISPMON("stage", 30, ("stage %0d, cycle %0d", N, cycle));
      `DISPMON("stage", 5, ("stage %0d, cycle %0d, debug", N, cycle));
      if (cycle == 5 && N == 1) ch_dispmon("stage", 5, 1);
      if (cycle == 10 && N == 2) ch_dispmon("stage", 5, 0);
      if (cycle >= 8) begin
        dispmon("stage", 49, $sformatf("stage %0d, cycle %0d, an error", N, cycle));
        check_num_dispmon_errors(errors);
        writemon("stage", 30, $sformatf("stage %0d sees %0d errors", N, errors));
        dispmon("stage", 30, "");
      end
    end
  end
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  logic clk = 0;
  int cycle = 0;
  int finish_type, pending;
  for (genvar i = 0; i < 4; i++) begin : g
    stage #(.N(i)) u(.clk(clk), .cycle(cycle));
  end
  always @(posedge clk) cycle <= cycle + 1;
  initial begin
    if ($test$plusargs("internal")) enable_dispmon_finish(MON_FINISH_INTERNAL);
    repeat (28) #5 clk = ~clk;
    check_mon(finish_type, pending);
    $display("finish_type=%0d pending=%0d", finish_type, pending);
    $finish;
  end
endmodule

#!/usr/bin/env bash
# Writes to standard output a testbench like loop.v for K values: one loop of
# N task calls (N from +n=N) in the instance bench.u1, at time 123456, whose
# call passes K values of the 32-bit reg `value`. Every variant's loop body is
# the same but for the call:
#
#   OFF        $dispmon("cpu", 5, FORMAT, values): tag 5 is suppressed
#   ON         $dispmon("cpu", 30, FORMAT, values): shown
#   FLOOR      $bench_floor with the arguments of $dispmon
#   BARE       $bench_bare with the arguments of $dispmon
#   DISPLAY    $display of the text that ON prints
#   BARE_DISP  $bench_bare with the arguments of $display
#
#   values_loop.sh K VARIANT
set -euo pipefail
k=$1 variant=$2
fmt="values" args=""
for ((j = 0; j < k; j++)); do
  fmt="$fmt %h"
  args="$args, value"
done
case $variant in
  OFF) call="\$dispmon(\"cpu\", 5, \"$fmt\"$args);" ;;
  ON) call="\$dispmon(\"cpu\", 30, \"$fmt\"$args);" ;;
  FLOOR) call="\$bench_floor(\"cpu\", 5, \"$fmt\"$args);" ;;
  BARE) call="\$bench_bare(\"cpu\", 5, \"$fmt\"$args);" ;;
  DISPLAY) call="\$display(\"%0t: cpu[u1]: $fmt\", \$time$args);" ;;
  BARE_DISP) call="\$bench_bare(\"%0t: cpu[u1]: $fmt\", \$time$args);" ;;
  *) echo "values_loop.sh: unknown variant $variant" >&2; exit 2 ;;
esac
cat <<VERILOG
module bench;
  bench_loop u1();
endmodule

module bench_loop;
  reg [31:0] value;
  integer n;
  integer i;

  initial begin
    if (!\$value\$plusargs("n=%d", n)) n = 1000;
    value = 32'h0000beef;
    #123456;
    for (i = 0; i < n; i = i + 1) begin
      $call
    end
  end
endmodule
VERILOG

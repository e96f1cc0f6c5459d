// A regression with a known failure and a checker that must run. The
// waiver takes the known timeout of the dma engine: printed as waived, not
// counted. The run requires two messages of the checker "chk", which sends
// one, and waives a unit "dmaa" that never speaks (a misspelt name): the
// report lists the unused waiver and the silent unit, and the run fails on
// the missing message. +mon_waive=dma:49:timeout +mon_waive=dmaa:48
// +mon_require=chk:2 +mon_summary +mon_exit_status
module top;
  initial begin
    #10 $dispmon("dma", 49, "timeout on channel 3 (known issue 112)");
    #10 $dispmon("chk", 30, "scoreboard: 16 packets checked");
  end
endmodule

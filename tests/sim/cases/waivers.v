// Waivers of known failures next to expectations, required activity and
// configured units that never spoke. The command line waives every timeout
// error of dma, the warnings of cpu from core 1 only, and a unit that never
// warns (an unused waiver); it requires three messages of cpu and one error
// of mem, which come, two warnings of dma and a message of io, which never
// come, and configures "memm", a misspelt unit. The JSON record marks the
// waived messages.
module core #(parameter ID = 0);
  initial begin
    #ID;
    $dispmon("cpu", 48, "fifo almost full in %m");
    $dispmon("cpu", 5, "debug of %m: counts as sent though it is not shown");
  end
endmodule

module top;
  core #(1) cpu0();
  core #(2) cpu1();
  initial begin
    #5;
    // An open expectation is served first: the first timeout is expected,
    // the second one is waived.
    $dispmon_expect("dma", 49, 1, "timeout");
    $dispmon("dma", 49, "timeout on channel 0");
    $dispmon("dma", 49, "timeout on channel 1");
    $dispmon("dma", 49, "a real error: no waiver matches");
    // A waiver at run time, with a text and a scope; a tag that is off
    // takes the waiver too, and is not counted as dropped.
    $dispmon_waive("mem", 49, "parity", "top");
    $dispmon("mem", 49, "parity error in bank 3");
    $ch_dispmon("mem", 49, 0);
    $dispmon("mem", 49, "parity error while the tag is off");
    $dispmon_waive("mem", 47, "");
    $dispmon_waive("", 48, "");
    $dispmon_waive("mem", 48);
    $dispmon_require("mem", 50, 1);
    $dispmon_require("mem", -1, 0);
  end
endmodule

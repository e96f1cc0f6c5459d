// +mon+ applies a monitor spec when the unit table is built, here by the
// first $parse_ch_dispmon of the run: the start-up pass runs inside it.
module top;
  initial begin
    $parse_ch_dispmon("io=2=1,mem=30=0");
    $dispmon("cpu", 1, "cpu debug 1 from +mon+");
    $dispmon("io", 1, "hidden: io below its level 2");
    $dispmon("io", 2, "io debug 2");
    $dispmon("mem", 30, "hidden: mem tag 30");
    $dispmon("other", 5, "hidden: the default unit is unchanged");
  end
endmodule

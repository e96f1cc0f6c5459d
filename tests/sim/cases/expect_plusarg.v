// Expectations given on the command line with +mon_expect add to those the
// testbench declares; items that do not have the form unit:tag:count[:text]
// get a warning of the unit "disp" and are ignored.
module top;
  initial begin
    $dispmon_expect("dma", 48, 1);
    $dispmon("dma", 48, "burst %0d too long", 1);
    $dispmon("dma", 48, "burst %0d too long", 2);
    $dispmon("dma", 49, "timeout: channel %0d", 3);
    $dispmon("dma", 49, "overflow");
    $dispmon("cpu", 49, "a real error");
  end
endmodule

// Started with +maxerrors=3 +quite +mon=cpu=5=1 +mon+mem=20=1 +mon+dma=20=1
// +seed=42: each plusarg that looks like a monitor option but is none gets a
// notice first; +seed=42, the testbench's own, is left alone.
module top;
  initial $dispmon("cpu", 5, "not shown: the +mon+ for cpu was mistyped");
endmodule

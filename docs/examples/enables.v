// Switching tags at run time. Started with +mon+mem=5=1, which shows the
// debug tags 5 to 19 and the info tags of the unit "mem".
module top;
  initial begin
    $dispmon("mem", 5, "mem debug, switched on by +mon+");
    $dispmon("dma", 5, "dma debug: not shown");

    $ch_dispmon("dma", 10, 1);          // dma: tags 10 to 49 on, 1 to 9 off
    $dispmon("dma", 10, "dma debug at tag 10");
    $dispmon("dma", 5, "dma tag 5: still off");

    $ch_dispmon("dma", 10, 0);          // dma: tag 10 off, nothing else
    $dispmon("dma", 10, "not shown");

    $ch_dispmon("all", 20, 1);          // every unit: info on
    $dispmon("pcie", 20, "info of a unit never configured");

    $ch_dispmon("all", 30, 0);          // every unit: tag 30 off, "disp" too, so
                                        // the one-unit notices are hidden from here
    $dispmon("mem", 30, "not shown");

    $parse_ch_dispmon("mem=25=1,dma=1=1,Bad=3=1");
    $dispmon("dma", 1, "dma debug at tag 1");
    $dispmon("mem", 5, "not shown: mem=25=1 switched tags 1 to 24 off");
  end
endmodule

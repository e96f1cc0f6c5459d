// Start-up options, read when the first message needs the unit table.
// Started with +maxerror=3 +maxwarning=2 +info_all +mon+cpu=1=1,dma=48=0
module top;
  initial begin
    $dispmon("mem", 20, "info is on in every unit (+info_all)");
    $dispmon("mem", 5, "not shown: debug stays off");
    $dispmon("cpu", 5, "cpu debug is on (+mon+cpu=1=1)");
    $dispmon("dma", 48, "not shown: dma warnings are off (+mon+dma=48=0)");
    $dispmon("mem", 49, "error 1 of 3");
  end
endmodule

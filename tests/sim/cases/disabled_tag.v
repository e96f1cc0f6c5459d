// A suppressed message reads its unit and tag only: the format and the values
// are never read. Under Icarus's own PLI layer, reading a text of 8 KiB or
// more aborts the simulator, so this case would end early if they were.
module top;
  reg [8*9000-1:0] big;
  integer i;
  initial begin
    big = 0;
    for (i = 0; i < 9000; i = i + 1) big = {big[8*8999-1:0], "a"};
    $dispmon("tb", 5, "debug %s", big);
    $dispmon("tb", 25, "info %s", big);
    $dispmon("tb", 30, "still running");
  end
endmodule

// The testbench of the color cases: a plain message, a warning and an error
// that count (one over two lines), an expected error, and a warning written
// in two pieces.
module top;
  initial begin
    $dispmon_expect("dma", 49, 1);
    $dispmon("cpu", 30, "plain");
    $dispmon("cpu", 48, "a warning");
    $dispmon("cpu", 49, "an error\nover two lines");
    $dispmon("dma", 49, "an expected error");
    #5 $writemon("cpu", 48, "open ");
    $writemon("cpu", 30, "and closed\n");
  end
endmodule

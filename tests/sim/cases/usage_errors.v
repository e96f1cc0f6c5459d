// Lines about bad calls and bad option values are usage errors: the run
// fails on them, and the report lists them by kind. A tag typed wrong, a
// bad enable change, a bad expectation and a +mon_time value that is not
// read; the real error of the testbench is counted as an error beside them.
module top;
  reg [7:0] data;
  initial begin
    data = 8'h5a;
    $dispmon("cpu", 20, "start");
    $dispmon("cpu", 94, "read back %d", data);
    $dispmon("cpu", 94, "read back %d", data);
    $ch_dispmon("cpu", 60, 1);
    $dispmon_expect("cpu", 30, 1);
    #1 $dispmon("cpu", 49, "a real error");
    #1 $finish;
  end
endmodule

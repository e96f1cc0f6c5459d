// Internal finish: after $enable_dispmon_finish(1) the library ends the
// simulation itself when a limit is reached. +maxwarning=2
module top;
  initial begin
    $enable_dispmon_finish(1);
    #10 $dispmon("tb", 48, "slow response");
    #10 $dispmon("tb", 48, "slow response again");
    $dispmon("tb", 30, "not reached: this process stops at the limit");
  end
endmodule

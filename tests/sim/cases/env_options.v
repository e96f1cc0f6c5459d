// Options from KESTRANE_MONITOR_OPTIONS (env_options.env): its notices are
// counted in the report's row of "disp" as every notice is, the command
// line's +mon_suite overrides the environment's, and the copies of
// +mon_require and +mon_scope from both places count, the environment's
// first, so that the command line's scope rule comes last.
module sub;
  initial $dispmon("cpu", 5, "debug of cpu in u1: off by the command line's rule");
endmodule

module top;
  sub u1();
  initial begin
    #1 $dispmon("cpu", 5, "debug of cpu in top: on by the environment's rule");
    $dispmon("chk", 30, "the checker ran once");
  end
endmodule

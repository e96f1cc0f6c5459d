// +mon_summary in external finish: the warning limit switches warnings and
// errors off, so the errors that follow are muted by the limit; an error tag
// switched off with $ch_dispmon afterwards counts as muted otherwise. The run fails although no
// error was shown, and without +mon_exit_status $finish keeps status 0.
module top;
  initial begin
    $dispmon("dma", 48, "the warning that reaches the limit");
    $dispmon("dma", 49, "muted by the limit");
    $dispmon("dma", 48, "a warning muted by the limit");
    $dispmon("cpu", 49, "muted by the limit too: cpu follows the default unit");
    $ch_dispmon("bus", 49, 0);
    $dispmon("bus", 49, "muted otherwise: switched off by $ch_dispmon");
    $dispmon("bus", 30, "plain messages go on");
    #1 $finish;
  end
endmodule

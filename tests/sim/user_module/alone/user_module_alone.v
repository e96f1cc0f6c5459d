// The user's module loaded without the monitor: its calls into libmonitor.so
// find no monitor to take them. One line says so at the first call; every
// call is ignored (cDispmonEnabled answers 0, so the module prints its own
// line), instead of the process ending with "undefined symbol".
module top;
  initial begin
    $user_error("not shown: no monitor");
    $user_warning("not shown either");
    #5 $user_error("nor this one");
    $display("the run goes on");
  end
endmodule

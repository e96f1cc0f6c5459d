// $display lines moved to the monitor: the macros of monitor.vh format with
// the simulator's own $sformatf, and only when the message will be shown.
`include "monitor.vh"

module top;
  reg [15:0] addr;
  integer formatted;

  // Counts how often a message's arguments were evaluated.
  function integer counted(input integer value);
    begin
      formatted = formatted + 1;
      counted = value;
    end
  endfunction

  initial begin
    addr = 16'h00a5;
    formatted = 0;
    #5;
    // $display("fetch %08x '%c' %f at %0t", addr, 65, 1.5, $time);
    `DISPMON("cpu", `MON_TAG_PLAIN, ("fetch %08x '%c' %f at %0t", addr, 65, 1.5, $time));
    // An info tag, off at start: not formatted, its arguments not evaluated.
    `DISPMON("cpu", `MON_TAG_INFO, ("detail %0d", counted(1)));
    if ($dispmon_enabled("cpu", `MON_TAG_INFO))
      $dispmon("tb", 0, "cpu info is on");
    else
      $dispmon("tb", 0, "cpu info is off; arguments evaluated %0d times", formatted);
    `WRITEMON("cpu", `MON_TAG_PLAIN, ("%0d + %0d", 2, 3));
    `DISPMON("cpu", `MON_TAG_PLAIN, (" = %0d", 5));
    // Errors are always sent: muted, this one is still counted as dropped.
    $ch_dispmon("cpu", `MON_TAG_ERROR, 0);
    `DISPMON("cpu", `MON_TAG_ERROR, ("muted error %0d", counted(2)));
  end
endmodule

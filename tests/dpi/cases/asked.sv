// The macros' question, answered per call site: the same sites of two cores
// run again after each change of enables (one unit, all units, a unit that
// gets its record, a scope rule for one core), and each run shows what the
// enables say at that moment. A message whose $sformatf argument sends a
// message of its own keeps its unit and tag; warnings and errors whose tag is
// off still reach the monitor; an answer that names no kept question gets one
// line with its text.
module core;
  `include "kestrane_monitor.svh"
  function automatic void say(int round);
    `DISPMON("cpu", 5, ("cpu debug, round %0d", round));
    `DISPMON("cpu", 25, ("cpu info, round %0d", round));
    `DISPMON("fresh", 5, ("fresh debug, round %0d", round));
  endfunction
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  core cpu0();
  core cpu1();

  int inner_sent = 0;
  function automatic string inner(int n);
    `DISPMON("inner", 30, ("inner message %0d", n));
    `DISPMON("inner", 3, ("inner debug %0d", n));
    inner_sent++;
    return $sformatf("%0d", n);
  endfunction

  function automatic void round(int n, string what);
    $display("round %0d: %s", n, what);
    cpu0.say(n);
    cpu1.say(n);
    cpu0.say(n);
  endfunction

  initial begin
    round(1, "every debug and info tag off");
    ch_dispmon("cpu", 5, 1);
    round(2, "cpu from tag 5");
    ch_dispmon("cpu", 25, 1);
    round(3, "cpu from tag 25");
    ch_dispmon("all", 5, 1);
    round(4, "all units from tag 5: fresh follows the default unit, cpu is its own");
    ch_dispmon("fresh", 5, 0);
    round(5, "fresh configured, tag 5 off");
    ch_dispmon_scope("top.cpu1", "cpu", 25, 0);
    round(6, "cpu info off in cpu1 only");
    ch_dispmon_scope("top.cpu*", "cpu", 5, 1);
    round(7, "cpu from tag 5 in both cores");

    // The outer message keeps its unit and tag while its argument sends.
    `DISPMON("outer", 31, ("outer with %s and %s", inner(1), inner(1)));
    `WRITEMON("outer", 32, ("open %s, ", inner(3)));
    `DISPMON("outer", 32, ("closed"));
    $display("inner sent %0d times", inner_sent);

    // Warnings and errors with their tags off reach the monitor, which
    // counts them as dropped.
    ch_dispmon("cpu", 48, 0);
    ch_dispmon("cpu", 49, 0);
    `DISPMON("cpu", MON_TAG_WARNING, ("muted warning"));
    `DISPMON("cpu", MON_TAG_ERROR, ("muted error"));
    `DISPMON("cpu", 50, ("tag out of range"));

    // Answers that name no kept question.
    dispmon_asked(`__FILE__, `__LINE__, 0, "text of answer 0");
    writemon_asked(`__FILE__, `__LINE__, 123456, "text of answer 123456");
    $display("asked %0d", dispmon_ask("cpu", 3));
    $finish;
  end
endmodule

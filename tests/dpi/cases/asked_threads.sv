// The macros' question from threads without a DPI scope (asked_threads.cpp):
// under a scope rule a thread's answer does not become the answer of every
// scope, and threads that ask and send at once lose no message.
import "DPI-C" function int tb_wanted_on_a_thread(string scope, string unit, int tag);
import "DPI-C" function void tb_send_from_threads(int threads, int each);

module core;
  `include "kestrane_monitor.svh"
  function automatic void say();
    `DISPMON("cpu", 5, ("cpu debug in the core"));
  endfunction
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  core u_core();
  initial begin
    ch_dispmon_scope("top.u_core", "cpu", 5, 1);
    u_core.say();
    // Without a scope, then in the core's: the rule's answer each time.
    $display("wanted on a thread: %02d", tb_wanted_on_a_thread("top.u_core", "cpu", 5));
    $display("wanted on a thread: %02d", tb_wanted_on_a_thread("top", "cpu", 5));
    tb_send_from_threads(4, 25);
    $finish;
  end
endmodule

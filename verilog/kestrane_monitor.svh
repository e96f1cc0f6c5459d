// The Kestrane monitor for SystemVerilog, through DPI-C (libmonitor_dpi.so).
//
// Include this file inside a module: it declares the monitor's functions in
// that module, so that a message's prefix names the calling instance (a
// context import sees the scope of its declaration). Include it once per
// module. Class code imports kestrane_monitor_pkg::* instead.
//
// It also defines the macros `DISPMON and `WRITEMON:
//
//   `DISPMON("cpu", 20, ("fetch %h at %0t", addr, $time));
//
// The message is formatted with $sformatf only when dispmon_ask says it is
// wanted: shown, or kept by the recorder (+mon_recorder). So a suppressed
// message costs one DPI call, its arguments are not evaluated, and nothing
// is built before the question. Warnings and errors (tags 48 and 49) and
// tags out of range always reach the monitor, which counts a dropped one or
// reports the tag. The unit and the tag are evaluated once, by the question;
// its answer names them for the send (dispmon_asked, writemon_asked), which
// also names the caller's `__FILE__ and `__LINE__, so that +mon_where and the
// JSON record name the caller in class code too.

`ifndef KESTRANE_MONITOR_MACROS
`define KESTRANE_MONITOR_MACROS
// One statement with the caller's ';', which ends its empty else branch.
`define KESTRANE_MONITOR_SEND(send, unit, tag, msg) \
  if (1) begin \
    automatic int kestrane_monitor_asked_ = dispmon_ask(unit, tag); \
    if (kestrane_monitor_asked_ != 0) \
      send``_asked(`__FILE__, `__LINE__, kestrane_monitor_asked_, $sformatf msg); \
  end else
`define DISPMON(unit, tag, msg) `KESTRANE_MONITOR_SEND(dispmon, unit, tag, msg)
`define WRITEMON(unit, tag, msg) `KESTRANE_MONITOR_SEND(writemon, unit, tag, msg)
`endif

`ifndef KESTRANE_MONITOR_MACROS_ONLY
import "DPI-C" context kestrane_dispmon =
  function void dispmon(string unit, int tag, string msg);
import "DPI-C" context kestrane_writemon =
  function void writemon(string unit, int tag, string msg);
import "DPI-C" context kestrane_dispmon_at =
  function void dispmon_at(string file, int line, string unit, int tag, string msg);
import "DPI-C" context kestrane_writemon_at =
  function void writemon_at(string file, int line, string unit, int tag, string msg);
import "DPI-C" context kestrane_dispmon_enabled =
  function bit dispmon_enabled(string unit, int tag);
import "DPI-C" context kestrane_ch_dispmon =
  function void ch_dispmon(string unit, int tag, int value);
import "DPI-C" context kestrane_parse_ch_dispmon =
  function void parse_ch_dispmon(string spec);
import "DPI-C" context kestrane_check_num_dispmon_errors =
  function void check_num_dispmon_errors(output int count);
import "DPI-C" context kestrane_check_mon =
  function void check_mon(output int finish_type, output int pending);
import "DPI-C" context kestrane_enable_dispmon_finish =
  function void enable_dispmon_finish(int value);
import "DPI-C" context kestrane_dispmon_expect =
  function void dispmon_expect(string unit, int tag, int count, string text);
import "DPI-C" context kestrane_ch_dispmon_scope =
  function void ch_dispmon_scope(string pattern, string unit, int tag, int value);
import "DPI-C" context kestrane_dispmon_waive =
  function void dispmon_waive(string unit, int tag, string text, string pattern);
import "DPI-C" context kestrane_dispmon_require =
  function void dispmon_require(string unit, int tag, int count);
import "DPI-C" context kestrane_dispmon_wanted =
  function bit dispmon_wanted(string unit, int tag);
import "DPI-C" context kestrane_dispmon_recorder =
  function void dispmon_recorder(string unit);
import "DPI-C" context kestrane_dispmon_ask =
  function int dispmon_ask(string unit, int tag);
import "DPI-C" context kestrane_dispmon_asked =
  function void dispmon_asked(string file, int line, int answer, string msg);
import "DPI-C" context kestrane_writemon_asked =
  function void writemon_asked(string file, int line, int answer, string msg);
// Reads Verilator's own error count ($error, failed assertions) while the
// model is still there; the verdict counts it at the end of the run.
import "DPI-C" kestrane_monitor_final =
  function void kestrane_monitor_final_();
final kestrane_monitor_final_();
// The start of the run, at time 0 at the latest (the package starts it
// first); the call also names the module to the monitor as one of the
// design's, which gives the top-level module's name to the run's names.
import "DPI-C" context kestrane_monitor_start =
  function void kestrane_monitor_start_();
initial kestrane_monitor_start_();
`endif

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
// The message is formatted with $sformatf only when dispmon_enabled says it
// will be shown, so a suppressed message costs one DPI call and its arguments
// are not evaluated.

`ifndef KESTRANE_MONITOR_MACROS
`define KESTRANE_MONITOR_MACROS
`define DISPMON(unit, tag, msg) \
  do if (dispmon_enabled(unit, tag)) dispmon(unit, tag, $sformatf msg); while (0)
`define WRITEMON(unit, tag, msg) \
  do if (dispmon_enabled(unit, tag)) writemon(unit, tag, $sformatf msg); while (0)
`endif

`ifndef KESTRANE_MONITOR_MACROS_ONLY
import "DPI-C" context kestrane_dispmon =
  function void dispmon(string unit, int tag, string msg);
import "DPI-C" context kestrane_writemon =
  function void writemon(string unit, int tag, string msg);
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
`endif

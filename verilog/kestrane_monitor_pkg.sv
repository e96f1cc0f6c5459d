// The Kestrane monitor for SystemVerilog, through DPI-C (libmonitor_dpi.so):
// named tags, finish types and finish modes, and the monitor's functions for
// class code. A message sent from here names the package as its instance;
// module code includes kestrane_monitor.svh to be named itself.
//
// The functions behave as the system tasks do:
//   dispmon(unit, tag, msg)          $dispmon with a message already formatted
//   writemon(unit, tag, msg)         $writemon, the line left open
//   dispmon_enabled(unit, tag)       1 when such a message would be shown now
//   ch_dispmon(unit, tag, value)     $ch_dispmon
//   parse_ch_dispmon(spec)           $parse_ch_dispmon
//   check_num_dispmon_errors(count)  $check_num_dispmon_errors
//   check_mon(finish_type, pending)  $check_mon
//   enable_dispmon_finish(value)     $enable_dispmon_finish
//   dispmon_expect(unit, tag, count, text)   $dispmon_expect ("" for any text)

`define KESTRANE_MONITOR_MACROS_ONLY
`include "kestrane_monitor.svh"
`undef KESTRANE_MONITOR_MACROS_ONLY
/* verilator lint_off TIMESCALEMOD */  // no `timescale: a testbench's own is welcome
package kestrane_monitor_pkg;  /* verilator lint_on TIMESCALEMOD */

  // A testbench uses some of the constants only: Verilator's -Wall must not
  // fail its build for those it leaves unused.
  /* verilator lint_save */
  /* verilator lint_off UNUSEDPARAM */

  // Tags: a tag fixes the message type.
  localparam int MON_TAG_PLAIN       = 0;   // plain, shown in every unit and never switched off
  localparam int MON_TAG_DEBUG       = 1;   // first debug tag (1 to 19, off at start)
  localparam int MON_TAG_INFO        = 20;  // first info tag (20 to 29, off at start)
  localparam int MON_TAG_PLAIN_UPPER = 30;  // first plain tag of the upper range (30 to 47)
  localparam int MON_TAG_WARNING     = 48;  // warning, counted against the warning limit
  localparam int MON_TAG_ERROR       = 49;  // error, counted against the error limit

  // The type that check_mon gives for a pending finish (0 when none is pending).
  localparam int FINISH_TYPE_ERRORS   = 1;  // the error limit was reached
  localparam int FINISH_TYPE_WARNINGS = 2;  // the warning limit was reached

  // The values of enable_dispmon_finish.
  localparam int MON_FINISH_EXTERNAL = 0;  // record a pending finish (the mode at start)
  localparam int MON_FINISH_INTERNAL = 1;  // the monitor ends the run itself

  /* verilator lint_restore */

  import "DPI-C" context function void kestrane_dispmon(string unit, int tag, string msg);
  import "DPI-C" context function void kestrane_writemon(string unit, int tag, string msg);
  import "DPI-C" context function bit kestrane_dispmon_enabled(string unit, int tag);
  import "DPI-C" context function void kestrane_ch_dispmon(string unit, int tag, int value);
  import "DPI-C" context function void kestrane_parse_ch_dispmon(string spec);
  import "DPI-C" context function void kestrane_check_num_dispmon_errors(output int count);
  import "DPI-C" context function void kestrane_check_mon(output int finish_type,
                                                          output int pending);
  import "DPI-C" context function void kestrane_enable_dispmon_finish(int value);
  import "DPI-C" context function void kestrane_dispmon_expect(string unit, int tag, int count,
                                                               string text);

  // The calls go through the package's own functions, so that every
  // simulator gives the package's scope, whoever calls.
  function automatic void dispmon(string unit, int tag, string msg);
    kestrane_dispmon(unit, tag, msg);
  endfunction
  function automatic void writemon(string unit, int tag, string msg);
    kestrane_writemon(unit, tag, msg);
  endfunction
  function automatic bit dispmon_enabled(string unit, int tag);
    return kestrane_dispmon_enabled(unit, tag);
  endfunction
  function automatic void ch_dispmon(string unit, int tag, int value);
    kestrane_ch_dispmon(unit, tag, value);
  endfunction
  function automatic void parse_ch_dispmon(string spec);
    kestrane_parse_ch_dispmon(spec);
  endfunction
  function automatic void check_num_dispmon_errors(output int count);
    kestrane_check_num_dispmon_errors(count);
  endfunction
  function automatic void check_mon(output int finish_type, output int pending);
    kestrane_check_mon(finish_type, pending);
  endfunction
  function automatic void enable_dispmon_finish(int value);
    kestrane_enable_dispmon_finish(value);
  endfunction
  function automatic void dispmon_expect(string unit, int tag, int count, string text);
    kestrane_dispmon_expect(unit, tag, count, text);
  endfunction
  // dispmon_wanted(unit, tag): 1 when such a message would be shown now, or
  // kept by the recorder (+mon_recorder); `DISPMON formats the message then.
  // dispmon_recorder(unit): $dispmon_recorder ("all" for every unit).
  import "DPI-C" context function bit kestrane_dispmon_wanted(string unit, int tag);
  import "DPI-C" context function void kestrane_dispmon_recorder(string unit);
  // Tests inside one run: $kestrane_test_begin and $kestrane_test_end (1 when
  // the test failed, 0 when it passed, -1 when none was in progress).
  import "DPI-C" context function void kestrane_test_begin(string name);
  import "DPI-C" context function int kestrane_test_end();
  function automatic bit dispmon_wanted(string unit, int tag);
    return kestrane_dispmon_wanted(unit, tag);
  endfunction
  function automatic void dispmon_recorder(string unit);
    kestrane_dispmon_recorder(unit);
  endfunction

  // Enables by scope, waivers and required activity:
  //   ch_dispmon_scope(pattern, unit, tag, value)  $ch_dispmon_scope
  //   dispmon_waive(unit, tag, text, pattern)  $dispmon_waive ("" for any text or scope)
  //   dispmon_require(unit, tag, count)        $dispmon_require (tag -1 for any)
  import "DPI-C" context function void kestrane_ch_dispmon_scope(string pattern, string unit,
                                                                 int tag, int value);
  import "DPI-C" context function void kestrane_dispmon_waive(string unit, int tag, string text,
                                                              string pattern);
  import "DPI-C" context function void kestrane_dispmon_require(string unit, int tag, int count);
  function automatic void ch_dispmon_scope(string pattern, string unit, int tag, int value);
    kestrane_ch_dispmon_scope(pattern, unit, tag, value);
  endfunction
  function automatic void dispmon_waive(string unit, int tag, string text, string pattern);
    kestrane_dispmon_waive(unit, tag, text, pattern);
  endfunction
  function automatic void dispmon_require(string unit, int tag, int count);
    kestrane_dispmon_require(unit, tag, count);
  endfunction

  import "DPI-C" context function void kestrane_dispmon_at(string file, int line, string unit,
                                                          int tag, string msg);
  import "DPI-C" context function void kestrane_writemon_at(string file, int line, string unit,
                                                           int tag, string msg);
  // As dispmon and writemon, at the caller's location (the macros give it).
  function automatic void dispmon_at(string file, int line, string unit, int tag, string msg);
    kestrane_dispmon_at(file, line, unit, tag, msg);
  endfunction
  function automatic void writemon_at(string file, int line, string unit, int tag, string msg);
    kestrane_writemon_at(file, line, unit, tag, msg);
  endfunction

  // The question and the send of the macros: dispmon_ask(unit, tag) answers 0
  // for a message that is not wanted, else a number that names the unit and
  // the tag for dispmon_asked or writemon_asked of the same thread.
  import "DPI-C" context function int kestrane_dispmon_ask(string unit, int tag);
  import "DPI-C" context function void kestrane_dispmon_asked(string file, int line, int answer,
                                                             string msg);
  import "DPI-C" context function void kestrane_writemon_asked(string file, int line, int answer,
                                                              string msg);
  function automatic int dispmon_ask(string unit, int tag);
    return kestrane_dispmon_ask(unit, tag);
  endfunction
  function automatic void dispmon_asked(string file, int line, int answer, string msg);
    kestrane_dispmon_asked(file, line, answer, msg);
  endfunction
  function automatic void writemon_asked(string file, int line, int answer, string msg);
    kestrane_writemon_asked(file, line, answer, msg);
  endfunction

  // The start of the run, at the package's static initialisation, before any
  // initial block: the options that act from the start are read then (the
  // placeholder of +mon_junit, the report at the end), also in a testbench
  // that never calls the monitor.
  import "DPI-C" context function void kestrane_monitor_start();
  function automatic bit kestrane_monitor_begin_();
    kestrane_monitor_start();
    return 1'b1;
  endfunction
  /* verilator lint_off UNUSEDSIGNAL */
  bit kestrane_monitor_begun_ = kestrane_monitor_begin_();
  /* verilator lint_on UNUSEDSIGNAL */

endpackage

// Named tags and finish types of the Kestrane monitor, for testbenches that
// call $dispmon, $writemon, $ch_dispmon and $check_mon, and the macros
// `DISPMON and `WRITEMON.
//
// A tag fixes the message type: 0 and 30 to 47 are plain, 1 to 19 debug,
// 20 to 29 info, 48 warning, 49 error. These are plain defines; including
// this file changes nothing in the monitor.
`ifndef KESTRANE_MONITOR_VH
`define KESTRANE_MONITOR_VH

// Tags.
`define MON_TAG_PLAIN        0   // plain, shown in every unit and never switched off
`define MON_TAG_DEBUG        1   // first debug tag (1 to 19, off at start)
`define MON_TAG_INFO         20  // first info tag (20 to 29, off at start)
`define MON_TAG_PLAIN_UPPER  30  // first plain tag of the upper range (30 to 47, on at start)
`define MON_TAG_WARNING      48  // warning, counted against the warning limit
`define MON_TAG_ERROR        49  // error, counted against the error limit

// The type that $check_mon gives for a pending finish (0 when none is pending).
`define FINISH_TYPE_ERRORS   1   // the error limit was reached
`define FINISH_TYPE_WARNINGS 2   // the warning limit was reached

// Messages formatted by the simulator's own $sformatf, which knows all of
// $display's conversions (%08x padded with zeros, %c, %f, %0t):
//
//   `DISPMON("cpu", 20, ("fetch %08x at %0t", addr, $time));
//   `WRITEMON("cpu", 30, ("%c", ch));
//
// The message is formatted only when $dispmon_enabled says it will be shown
// (or an expectation awaits it); warnings and errors (tags 48 and 49) are
// always sent, so that those muted are counted. The unit and the tag may be
// evaluated more than once: give them as names or constants. A macro with its
// ';' is one statement, also between if and else. Each body is one line:
// Icarus counts a body's continued lines into the call's line, which
// +mon_where, the records and the signatures name.
`ifndef DISPMON
`define DISPMON(unit, tag, msg) if (!($dispmon_enabled(unit, tag) || (tag) >= 48)) begin end else $dispmon(unit, tag, "%s", $sformatf msg)
`define WRITEMON(unit, tag, msg) if (!($dispmon_enabled(unit, tag) || (tag) >= 48)) begin end else $writemon(unit, tag, "%s", $sformatf msg)
`endif

`endif

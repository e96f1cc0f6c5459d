// The result of a run as data: the counts of its messages, the verdict, the
// failure signature, and everything the end-of-run report shows. The core
// fills these; the report's sink (sinks/report_text.h) and the result file
// (sinks/junit.h) write them. This header includes nothing of the monitor.
#ifndef KESTRANE_CORE_RUN_RESULT_H
#define KESTRANE_CORE_RUN_RESULT_H

#include <cstddef>
#include <cstdint>

// Why the tag of a dropped warning or error was off: the index of the
// dropped counts.
enum StatsDrop {
  kDroppedByLimit = 0,    // switched off by the limit of an external finish
  kDroppedOtherwise = 1,  // by $ch_dispmon, a monitor spec or the start-up options
};

// The messages of a unit, or of all units: those shown, by message type, and
// the warnings and errors dropped because their tag was off.
struct MessageCounts {
  uint64_t shown[6];             // indexed by message type; [MON_TYPE_NONE] stays 0
  uint64_t dropped_warnings[2];  // indexed by StatsDrop
  uint64_t dropped_errors[2];    // indexed by StatsDrop
};

constexpr int kMaxVerdictReasons = 8;
constexpr int kVerdictReasonSize = 64;

// The result of the run: failed, with its reasons in report order.
struct Verdict {
  bool failed;
  int nreasons;
  char reasons[kMaxVerdictReasons][kVerdictReasonSize];
};

struct ReportRow {
  const char *unit;
  const MessageCounts *counts;
};

struct ReportExpectation {
  const char *unit;
  int tag;
  const char *text;  // NULL: any text
  int64_t declared;
  int64_t seen;
};

struct ReportWaiver {
  const char *unit;
  int tag;
  const char *text;     // NULL: any text
  const char *pattern;  // NULL: any instance
  uint64_t taken;       // messages it took; 0: an unused waiver
};

// A scope rule whose pattern matched the instance of no message of its unit.
struct ReportScopeRule {
  const char *pattern;
  const char *unit;  // NULL: every unit ("all")
};

enum class FinishState { kNone, kPending, kEndedByMonitor };

// The usage errors of one kind: bad calls and bad option values that the
// monitor reported.
struct UsageKind {
  const char *kind;
  uint64_t count;
};

constexpr size_t kSignatureTextSize = 192;

// The failure signature of the run: its first failing event.
struct RunSignature {
  char hash[9];                    // 8 hex digits
  char type[8];                    // ERROR, MUTED, USAGE, MISSING, LIMIT
  char unit[64];                   // empty: none
  char site[kSignatureTextSize];   // FILE:LINE; empty: not known
  char text[kSignatureTextSize];   // masked
  char example[kSignatureTextSize];  // as it was printed
};

// One test inside the run (its row of the report).
struct ReportTest {
  const char *suite;  // empty: the run's
  const char *name;
  const Verdict *verdict;
  const RunSignature *signature;  // NULL: none (or the test passed)
};

// The limit that +maxerror=none and +maxwarning=none set: no count reaches it.
constexpr int32_t kNoLimit = INT32_MAX;

// Everything the report shows.
struct RunReport {
  const ReportRow *rows;  // the units with a message, in name order
  size_t nrows;
  const MessageCounts *totals;
  int32_t errors, max_errors, warnings, max_warnings;  // a limit kNoLimit: none
  bool external_finish;
  FinishState finish;
  const char *finish_reason;  // with kPending and kEndedByMonitor: "errors", "warnings", ...
  const ReportExpectation *expectations;
  size_t nexpectations;
  const ReportWaiver *waivers;
  size_t nwaivers;
  const char *const *silent_units;  // configured units that sent no message, in name order
  size_t nsilent;
  const ReportScopeRule *unused_scopes;  // in the order the rules were given
  size_t nunused_scopes;
  const Verdict *verdict;
  uint64_t time_ticks;  // the simulation time at the end
  const UsageKind *usage;  // in the order first seen
  size_t nusage;
  bool recorder_on;     // +mon_recorder: the peaks below are shown
  uint64_t recorder_peak_records;  // the most records the rings held together
  uint64_t recorder_peak_bytes;    // and the most bytes
  const RunSignature *signature;  // NULL: none (or the run passed)
  const ReportTest *tests;  // the tests inside the run, in order
  size_t ntests;
  const char *revision;           // of the design under test; NULL: none given
};

// Whether a row has any message to show.
inline bool counts_any(const MessageCounts &p_counts) {
  for (uint64_t n : p_counts.shown) {
    if (n) return true;
  }
  for (int w = 0; w < 2; ++w) {
    if (p_counts.dropped_warnings[w] || p_counts.dropped_errors[w]) return true;
  }
  return false;
}

#endif

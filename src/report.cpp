// The end-of-run report and the verdict. The report is written directly (no
// tag string, not counted, not filtered), after everything else the monitor
// printed; its last line is the result, "MONITOR RESULT: PASSED" or
// "MONITOR RESULT: FAILED (reasons)".
#include "report.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "expect.h"
#include "host_services.h"
#include "output.h"
#include "sinks.h"
#include "stats.h"
#include "units.h"

namespace {

const char kDisp[] = "disp";
// Tag 30 is the lowest of the plain tags 30 to 47, which start enabled, so a notice sent with it
// carries no severity and never counts as a warning or error.
constexpr int kTagStartupNotice = 30;

// This flag and g_exit_status stay false unless read_report_options finds their plusargs. With
// both false no verdict is ever decided, so a late message cannot bring out a result line.
bool g_summary = false;
bool g_exit_status = false;

// The result that the end-of-run step decided, once it has run. C code can
// still send a message after it, from an end-of-simulation callback of its
// own that the simulator runs after the monitor's.
bool g_decided = false;
// Replaced each time the result is given again, so that later messages are compared with the
// result last decided, not with the first one.
Verdict g_decided_verdict{};

void add_reason(Verdict &p_verdict, const char *p_format, ...) MON_PRINTF(2, 3);
void add_reason(Verdict &p_verdict, const char *p_format, ...) {
  p_verdict.failed = true;
  // The verdict is marked failed before this test: a reason that finds no room is dropped, but the
  // run still fails. A reason that is too long is cut by vsnprintf.
  if (p_verdict.nreasons == kMaxVerdictReasons) return;
  va_list l_args;
  va_start(l_args, p_format);
  vsnprintf(p_verdict.reasons[p_verdict.nreasons++], kVerdictReasonSize, p_format, l_args);
  va_end(l_args);
}

// Receives both ms.finish_type and the status of a finish by the monitor. limit_check reports that
// status as 1 for errors and 2 for warnings, so both uses give the right word only while
// FINISH_TYPE_ERRORS is 1 and FINISH_TYPE_WARNINGS is 2.
const char *finish_reason(int p_type) {
  if (p_type == FINISH_TYPE_ERRORS) return "errors";
  if (p_type == FINISH_TYPE_WARNINGS) return "warnings";
  if (p_type == kFinishByFault) return "fault";
  return "unknown";
}

// Column widths of the table: the unit column fits the longest name, each
// count column its header and its widest value.
struct Widths {
  int unit;
  int count[7];
};

// The first five headers must keep the order of kTypeOfColumn, and the last two that of cells 5
// and 6 in cells_of.
const char *const kHeaders[7] = {"DBG", "INFO", "plain", "WARNING", "ERROR", "dropped WARNING",
                                 "dropped ERROR"};
const int kTypeOfColumn[5] = {MON_TYPE_DBG, MON_TYPE_INFO, MON_TYPE_PLAIN, MON_TYPE_WARNING,
                              MON_TYPE_ERROR};

// The seven cells of one row, as texts.
void cells_of(const MessageCounts &p_counts, char (*p_cells)[48]) {
  for (int c = 0; c < 5; ++c) {
    snprintf(p_cells[c], 48, "%" PRIu64, p_counts.shown[kTypeOfColumn[c]]);
  }
  // Limit drops come before the slash, other drops after it: 3 and 1 give "3/1". Two 64-bit counts
  // of 20 digits, the slash and the terminator need 42 bytes, so 48 are enough.
  snprintf(p_cells[5], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_warnings[kDroppedByLimit],
           p_counts.dropped_warnings[kDroppedOtherwise]);
  snprintf(p_cells[6], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_errors[kDroppedByLimit],
           p_counts.dropped_errors[kDroppedOtherwise]);
}

// Widths only grow here, so the caller must first set them to the header widths.
void widen(Widths &p_widths, const char *p_unit, const MessageCounts &p_counts) {
  int l_len = static_cast<int>(strlen(p_unit));
  if (l_len > p_widths.unit) p_widths.unit = l_len;
  char l_cells[7][48];
  cells_of(p_counts, l_cells);
  for (int c = 0; c < 7; ++c) {
    int l_cell = static_cast<int>(strlen(l_cells[c]));
    if (l_cell > p_widths.count[c]) p_widths.count[c] = l_cell;
  }
}

void print_row(const Widths &p_widths, const char *p_unit, const char *const *p_cells) {
  out_printf("%-*s", p_widths.unit, p_unit);
  for (int c = 0; c < 7; ++c) out_printf("  %*s", p_widths.count[c], p_cells[c]);
  out_printf("\n");
}

void print_counts_row(const Widths &p_widths, const char *p_unit, const MessageCounts &p_counts) {
  char l_cells[7][48];
  cells_of(p_counts, l_cells);
  const char *l_ptrs[7];
  // print_row takes an array of pointers, as kHeaders is, and a two-dimensional char array does
  // not convert to that.
  for (int c = 0; c < 7; ++c) l_ptrs[c] = l_cells[c];
  print_row(p_widths, p_unit, l_ptrs);
}

bool printed_or_dropped(const MessageCounts &p_counts) {
  for (uint64_t n : p_counts.shown) if (n) return true;
  for (int w = 0; w < 2; ++w) {
    if (p_counts.dropped_warnings[w] || p_counts.dropped_errors[w]) return true;
  }
  return false;
}

void print_result(const Verdict &p_verdict) {
  if (!p_verdict.failed) {
    out_printf("MONITOR RESULT: PASSED\n");
    return;
  }
  out_printf("MONITOR RESULT: FAILED (");
  for (int r = 0; r < p_verdict.nreasons; ++r) {
    out_printf("%s%s", r ? ", " : "", p_verdict.reasons[r]);
  }
  out_printf(")\n");
}

// The texts are compared, counts included, so going from "1 errors" to "2 errors" is a change
// although both runs failed.
bool same_verdict(const Verdict &p_a, const Verdict &p_b) {
  if (p_a.failed != p_b.failed || p_a.nreasons != p_b.nreasons) return false;
  for (int r = 0; r < p_a.nreasons; ++r) {
    if (strcmp(p_a.reasons[r], p_b.reasons[r]) != 0) return false;
  }
  return true;
}

// The monitor's own end of the run has set its status already.
void set_exit_status(const Verdict &p_verdict) {
  // After a warning limit the status is 2, and setting 1 here would overwrite it. A passed verdict
  // sets nothing, so it does not take back an earlier failure.
  if (g_exit_status && p_verdict.failed && stats_monitor_finish_status() == 0) {
    host_set_exit_status(1);
  }
}

// Takes two passes over the units, because all widths must be known before the first row is
// printed. When the list is NULL both loops are skipped and the total row still appears.
void print_report(const Verdict &p_verdict) {
  UnitStats **l_rows = stats_units_sorted();
  const MessageCounts &l_totals = stats_totals();
  Widths l_widths{};
  // The five characters of "total" also cover the four of the "unit" header.
  l_widths.unit = static_cast<int>(strlen("total"));
  for (int c = 0; c < 7; ++c) l_widths.count[c] = static_cast<int>(strlen(kHeaders[c]));
  for (UnitStats **u = l_rows; u && *u; ++u) widen(l_widths, (*u)->unit, (*u)->counts);
  widen(l_widths, "total", l_totals);

  out_printf("MONITOR SUMMARY\n");
  print_row(l_widths, "unit", kHeaders);
  for (UnitStats **u = l_rows; u && *u; ++u) {
    if (printed_or_dropped((*u)->counts)) print_counts_row(l_widths, (*u)->unit, (*u)->counts);
  }
  free(l_rows);
  print_counts_row(l_widths, "total", l_totals);
  out_printf("dropped: warnings and errors whose tag was off, switched off by a limit/otherwise\n");
  out_printf("limits: errors %d of %d, warnings %d of %d\n", ms.global_errors, ms.max_errors,
         ms.global_warnings, ms.max_warnings);
  int l_status = stats_monitor_finish_status();
  out_printf("finish: %s, ", ms.external_finish ? "external" : "internal");
  if (l_status) out_printf("ended by the monitor (%s)\n", finish_reason(l_status));
  else if (ms.finish_pending) out_printf("pending (%s)\n", finish_reason(ms.finish_type));
  else out_printf("none\n");
  expect_print_report();
  print_result(p_verdict);
}

void write_counts(FILE *f, const MessageCounts &p_counts) {
  fprintf(f, "{\"DBG\":%" PRIu64 ",\"INFO\":%" PRIu64 ",\"PLAIN\":%" PRIu64
             ",\"WARNING\":%" PRIu64 ",\"ERROR\":%" PRIu64,
          p_counts.shown[MON_TYPE_DBG], p_counts.shown[MON_TYPE_INFO],
          p_counts.shown[MON_TYPE_PLAIN], p_counts.shown[MON_TYPE_WARNING],
          p_counts.shown[MON_TYPE_ERROR]);
  fprintf(f, ",\"dropped_warnings\":{\"by_limit\":%" PRIu64 ",\"otherwise\":%" PRIu64 "}",
          p_counts.dropped_warnings[kDroppedByLimit], p_counts.dropped_warnings[kDroppedOtherwise]);
  fprintf(f, ",\"dropped_errors\":{\"by_limit\":%" PRIu64 ",\"otherwise\":%" PRIu64 "}}",
          p_counts.dropped_errors[kDroppedByLimit], p_counts.dropped_errors[kDroppedOtherwise]);
}

// The report as the last record of the JSON sink: the same rows, limits,
// finish and result as the printed report.
void write_summary_record(FILE *f, const Verdict &p_verdict) {
  fprintf(f, "{\"type\":\"SUMMARY\",\"time\":%" PRIu64 ",\"units\":[", host_time_ticks());
  UnitStats **l_rows = stats_units_sorted();
  bool l_first = true;
  for (UnitStats **u = l_rows; u && *u; ++u) {
    if (!printed_or_dropped((*u)->counts)) continue;
    fputs(l_first ? "{\"unit\":" : ",{\"unit\":", f);
    // Cleared only once a unit is written, so skipped units at the front leave no stray comma in
    // the array.
    l_first = false;
    json_write_string(f, (*u)->unit, strlen((*u)->unit));
    fputs(",\"counts\":", f);
    write_counts(f, (*u)->counts);
    fputc('}', f);
  }
  free(l_rows);
  fputs("],\"total\":", f);
  write_counts(f, stats_totals());
  fprintf(f, ",\"limits\":{\"errors\":%d,\"max_errors\":%d,\"warnings\":%d,\"max_warnings\":%d}",
          ms.global_errors, ms.max_errors, ms.global_warnings, ms.max_warnings);
  int l_status = stats_monitor_finish_status();
  const char *l_state = l_status ? "ended by the monitor" : ms.finish_pending ? "pending" : "none";
  fprintf(f, ",\"finish\":{\"mode\":\"%s\",\"state\":\"%s\",\"reason\":",
          ms.external_finish ? "external" : "internal", l_state);
  if (l_status) fprintf(f, "\"%s\"}", finish_reason(l_status));
  else if (ms.finish_pending) fprintf(f, "\"%s\"}", finish_reason(ms.finish_type));
  else fputs("null}", f);
  // Follows a closed member and precedes ",\"result\"", so whatever is written here must bring its
  // own leading comma and end without one.
  expect_write_json(f);
  fprintf(f, ",\"result\":\"%s\",\"reasons\":[", p_verdict.failed ? "FAILED" : "PASSED");
  for (int r = 0; r < p_verdict.nreasons; ++r) {
    if (r) fputc(',', f);
    json_write_string(f, p_verdict.reasons[r], strlen(p_verdict.reasons[r]));
  }
  fputs("]}\n", f);
  fflush(f);
}

}  // namespace

void read_report_options() {
  // mc_scan_plusargs takes a char *, hence the cast. A bare +mon_summary yields an empty string,
  // not NULL, and so counts as given.
  if (mc_scan_plusargs(const_cast<char *>("mon_summary"))) {
    g_summary = true;
    stats_keep_units();
    need_end_of_run();
    cDispmon(kDisp, kTagStartupNotice, "End-of-run report on (+mon_summary)");
  }
  if (mc_scan_plusargs(const_cast<char *>("mon_exit_status"))) {
    g_exit_status = true;
    need_end_of_run();
    cDispmon(kDisp, kTagStartupNotice, "Exit status 1 for a failed run (+mon_exit_status)");
  }
}

// Works from the live counters and changes nothing, so it can be called again after the end.
// Warnings alone do not fail a run, but reaching their limit does. With the start-up limits and
// external finish, two errors give "1 errors, 1 errors muted, finish pending": the first reaches
// the limit and switches the tag off, the second is dropped.
Verdict run_verdict() {
  Verdict l_verdict{};
  const MessageCounts &l_totals = stats_totals();
  if (ms.global_errors > 0) add_reason(l_verdict, "%d errors", ms.global_errors);
  uint64_t l_muted = l_totals.dropped_errors[kDroppedByLimit] + l_totals.dropped_errors[kDroppedOtherwise];
  if (l_muted > 0) add_reason(l_verdict, "%" PRIu64 " errors muted", l_muted);
  if (ms.finish_pending) add_reason(l_verdict, "finish pending");
  if (stats_monitor_finish_status() != 0) add_reason(l_verdict, "ended by the monitor");
  int64_t l_missing = expect_missing();
  if (l_missing > 0) add_reason(l_verdict, "%" PRId64 " expected messages missing", l_missing);
  return l_verdict;
}

bool report_wanted() { return g_summary; }

void report_at_end_of_run() {
  if (!g_summary && !g_exit_status) return;
  Verdict l_verdict = run_verdict();
  if (g_summary) {
    print_report(l_verdict);
    // Must happen before monitor_end_of_run closes the sinks.
    if (FILE *l_record = json_record_file()) write_summary_record(l_record, l_verdict);
  }
  set_exit_status(l_verdict);
  g_decided = true;
  g_decided_verdict = l_verdict;
}

// Asked by after_late_message after messages throughout the run; until the end-of-run step has
// decided, the answer is no.
bool report_result_changed() {
  if (!g_decided) return false;
  Verdict l_verdict = run_verdict();
  return !same_verdict(l_verdict, g_decided_verdict);
}

// Storing the new verdict first keeps the next unchanged message from printing the result again.
// Only the result line is repeated, not the table or the JSON record.
void report_result_again() {
  g_decided_verdict = run_verdict();
  if (g_summary) print_result(g_decided_verdict);
  set_exit_status(g_decided_verdict);
  // The final flush in monitor_end_of_run is already past when this runs.
  fflush(stdout);
}

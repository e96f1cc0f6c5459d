// The verdict and the end of the run's report: what is shown is gathered
// here and written by the report's sink (sinks/report_text.h), after
// everything else the monitor printed; its last line is the result.
#include "core/report.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/expect.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/line_writer.h"
#include "core/messages.h"
#include "core/recorder.h"
#include "core/revision.h"
#include "core/scopes.h"
#include "core/signals.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/test_cases.h"
#include "core/verdict.h"
#include "core/units.h"
#include "core/waivers.h"
#include "sinks/report_text.h"
#include "sinks/sinks.h"

namespace {

bool g_summary = false;
bool g_exit_status = false;

// The result that the end-of-run step decided, once it has run. C code can
// still send a message after it, from an end-of-simulation callback of its
// own that the simulator runs after the monitor's.
bool g_decided = false;
Verdict g_decided_verdict{};


const char *finish_reason(int p_type) {
  if (p_type == FINISH_TYPE_ERRORS) return "errors";
  if (p_type == FINISH_TYPE_WARNINGS) return "warnings";
  if (p_type == kFinishByFault) return "fault";
  return "unknown";
}

bool same_verdict(const Verdict &p_a, const Verdict &p_b) {
  if (p_a.failed != p_b.failed || p_a.nreasons != p_b.nreasons) return false;
  for (int r = 0; r < p_a.nreasons; ++r) {
    if (strcmp(p_a.reasons[r], p_b.reasons[r]) != 0) return false;
  }
  return true;
}

// The monitor's own end of the run has set its status already.
void set_exit_status(const Verdict &p_verdict) {
  if (g_exit_status && p_verdict.failed && monitor_finish_status() == 0) {
    host_set_exit_status(1);
  }
}

// A unit whose shown messages were all expected has no counts of its own,
// but gets its row.
bool saw_expected(const UnitInfo *p_unit) {
  for (size_t i = 0; i < expect_count(); ++i) {
    const Expectation *e = expect_at(i);
    if (e->unit == p_unit && e->seen > 0) return true;
  }
  return false;
}

// The failing events that have no moment of their own: a missing
// expectation, else the first reason of the result (a signal, the end for a
// fault).
void note_late_failure(const Verdict &p_verdict) {
  if (!signature_open()) return;
  for (size_t i = 0, n = expect_count(); i < n; ++i) {
    const Expectation *e = expect_at(i);
    if (e->seen >= e->declared) continue;
    signature_note("MISSING", e->unit->unit, nullptr, 0, e->text ? e->text : "(any)");
    return;
  }
  if (p_verdict.nreasons > 0) signature_note("RESULT", nullptr, nullptr, 0, p_verdict.reasons[0]);
}

void report_out_of_memory() {
  out_printf("ERROR(%s): Not enough memory for the rows of the end-of-run report\n", modulename);
}

// The units that were configured (by an enable change, a scope rule or a
// waiver) but sent no message, in name order: the monitor's own unit and
// the default unit are left out.
size_t silent_units(UnitInfo **p_units, const char **p_out) {
  size_t l_n = 0;
  for (UnitInfo **u = p_units; u && *u; ++u) {
    if (*u == &ms.default_unit || strcmp((*u)->unit, kDispUnit) == 0) continue;
    if (((*u)->configured || (*u)->named) && !(*u)->spoke) p_out[l_n++] = (*u)->unit;
  }
  return l_n;
}

}  // namespace

const RunSignature *report_signature(const Verdict &p_verdict) {
  if (!p_verdict.failed) return nullptr;
  note_late_failure(p_verdict);
  return run_signature();
}

namespace {

// The report with the result p_verdict: printed when p_text, and written as a
// record to the JSON-lines file when that is on.
void emit_report(const Verdict &p_verdict, bool p_text) {
  RunReport l_report{};
  UnitInfo **l_units = stats_units_sorted(saw_expected);
  size_t l_nunits = 0;
  while (l_units && l_units[l_nunits]) ++l_nunits;
  size_t l_nexpect = expect_count();
  auto *l_rows = static_cast<ReportRow *>(mon_malloc(sizeof(ReportRow) * (l_nunits + 1)));
  auto *l_expect =
      static_cast<ReportExpectation *>(mon_malloc(sizeof(ReportExpectation) * (l_nexpect + 1)));
  if (!l_rows || !l_expect) {
    report_out_of_memory();
    l_nunits = l_nexpect = 0;
  }
  for (size_t i = 0; i < l_nunits; ++i) l_rows[i] = ReportRow{l_units[i]->unit, &l_units[i]->counts};
  for (size_t i = 0; i < l_nexpect; ++i) {
    const Expectation *e = expect_at(i);
    l_expect[i] = ReportExpectation{e->unit->unit, e->tag, e->text, e->declared + e->closed, e->seen};
  }
  l_report.rows = l_rows;
  l_report.nrows = l_nunits;
  l_report.totals = &stats_totals();
  l_report.errors = ms.global_errors;
  l_report.max_errors = ms.max_errors;
  l_report.warnings = ms.global_warnings;
  l_report.max_warnings = ms.max_warnings;
  l_report.external_finish = ms.external_finish != 0;
  int l_status = monitor_finish_status();
  if (l_status) {
    l_report.finish = FinishState::kEndedByMonitor;
    l_report.finish_reason = finish_reason(l_status);
  } else if (ms.finish_pending) {
    l_report.finish = FinishState::kPending;
    l_report.finish_reason = finish_reason(ms.finish_type);
  }
  l_report.expectations = l_expect;
  l_report.nexpectations = l_nexpect;
  // The waivers, and the configured units that never spoke.
  size_t l_nwaivers = waiver_count();
  auto *l_waivers =
      static_cast<ReportWaiver *>(mon_malloc(sizeof(ReportWaiver) * (l_nwaivers + 1)));
  UnitInfo **l_all = units_sorted();
  size_t l_nall = 0;
  while (l_all && l_all[l_nall]) ++l_nall;
  auto *l_silent = static_cast<const char **>(mon_malloc(sizeof(const char *) * (l_nall + 1)));
  if (!l_waivers || !l_silent) {
    report_out_of_memory();
    l_nwaivers = 0;
  }
  for (size_t i = 0; i < l_nwaivers; ++i) {
    const Waiver *w = waiver_at(i);
    l_waivers[i] = ReportWaiver{w->unit->unit, w->tag, w->text, w->pattern, w->taken};
  }
  l_report.waivers = l_waivers;
  l_report.nwaivers = l_nwaivers;
  l_report.silent_units = l_silent;
  l_report.nsilent = l_silent ? silent_units(l_all, l_silent) : 0;
  auto *l_unused = static_cast<ReportScopeRule *>(
      mon_malloc(sizeof(ReportScopeRule) * (scope_rule_count() + 1)));
  if (!l_unused) report_out_of_memory();
  l_report.unused_scopes = l_unused;
  l_report.nunused_scopes = l_unused ? scope_rules_unused(l_unused) : 0;
  l_report.verdict = &p_verdict;
  l_report.time_ticks = host_time_ticks();
  l_report.usage = usage_kinds(&l_report.nusage);
  l_report.recorder_on = g_recorder_on;
  l_report.recorder_peak_records = recorder_peak_records();
  l_report.recorder_peak_bytes = recorder_peak_bytes();
  l_report.signature = report_signature(p_verdict);
  size_t l_ntests = test_count();
  auto *l_tests = static_cast<ReportTest *>(mon_malloc(sizeof(ReportTest) * (l_ntests + 1)));
  if (!l_tests) {
    report_out_of_memory();
    l_ntests = 0;
  }
  for (size_t i = 0; i < l_ntests; ++i) {
    const TestResult *t = test_at(i);
    l_tests[i] = ReportTest{t->suite, t->name, &t->verdict, t->has_signature ? &t->signature : nullptr};
  }
  l_report.tests = l_tests;
  l_report.ntests = l_ntests;
  l_report.revision = run_revision();
  if (p_text) report_text_print(l_report);
  report_text_write_record(l_report);
  free(l_rows);
  free(l_expect);
  free(l_units);
  free(l_waivers);
  free(l_silent);
  free(l_unused);
  free(l_all);
  free(l_tests);
}

}  // namespace

void print_report(const Verdict &p_verdict) { emit_report(p_verdict, true); }

namespace {

// The end-of-run step of the report: prints the report when +mon_summary
// asked for it, and decides the result for the exit status.
void report_at_end_of_run() {
  // A test still in progress ends with the run, before the result is decided.
  tests_close_at_end();
  if (g_summary) fresh_line();
  Verdict l_verdict = run_verdict();
  if (g_summary) print_report(l_verdict);
  g_decided = true;
  g_decided_verdict = l_verdict;
  // From now on a message of the direct calls can change the result.
  messages_after_end(after_late_message);
  // A write of the report itself may have failed, which fails the run.
  after_late_message();
}

// A failing status always comes with the result line, also without the
// report.
void exit_status_at_end_of_run() {
  if (g_exit_status && !g_summary && g_decided_verdict.failed && monitor_finish_status() == 0) {
    fresh_line();
    report_text_print_result(g_decided_verdict);
  }
  set_exit_status(g_decided_verdict);
}

void end_of_run_wanted() {
  signals_watch();
  at_end_of_run(kEndReport, report_at_end_of_run);
  at_end_of_run(kEndExitStatus, exit_status_at_end_of_run);
}

}  // namespace

void report_set_summary() {
  g_summary = true;
  signature_keep();
  end_of_run_wanted();
}

void report_set_exit_status() {
  g_exit_status = true;
  end_of_run_wanted();
}

void report_set_fail_on_warning() { verdict_set_fail_on_warning(); }

bool report_wanted() { return g_summary; }

Verdict run_verdict() {
  VerdictInputs l_in{};
  const MessageCounts &l_totals = stats_totals();
  l_in.errors = ms.global_errors;
  l_in.muted = l_totals.dropped_errors[kDroppedByLimit] + l_totals.dropped_errors[kDroppedOtherwise];
  l_in.usage = usage_errors();
  l_in.simulator_end = host_simulator_end();
  l_in.simulator_errors = host_simulator_errors();
  l_in.finish_pending = ms.finish_pending != 0;
  l_in.ended_by_monitor = monitor_finish_status() != 0;
  l_in.signal = signal_received();
  l_in.missing = expect_missing();
  l_in.warnings = ms.global_warnings;
  l_in.fail_on_warning = verdict_fails_on_warning();
  l_in.tests_failed = tests_failed();
  return verdict_of(l_in);
}

void after_late_message() {
  if (!g_decided || same_verdict(run_verdict(), g_decided_verdict)) return;
  if (g_summary || g_exit_status) fresh_line();
  g_decided_verdict = run_verdict();
  if (g_summary || (g_exit_status && g_decided_verdict.failed)) {
    report_text_print_result(g_decided_verdict);
  }
  if (g_summary && sink_jsonl_on()) {
    emit_report(g_decided_verdict, false);
  }
  late_result_changed();
  set_exit_status(g_decided_verdict);
  sinks_flush();
}

void report_sink_failed(const char *p_line) {
  fresh_line();
  out_printf("%s", p_line);
  count_usage_error("write failed");
  after_late_message();
}

// The end-of-run report's text and record. The text is written directly (no
// tag string, not counted, not filtered); its last line is the result.
#include "sinks/report_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kestrane/monitor.h"
#include "sinks/json.h"
#include "sinks/sinks.h"

namespace {

const int kTypeOfColumn[5] = {MON_TYPE_DBG, MON_TYPE_INFO, MON_TYPE_PLAIN, MON_TYPE_WARNING,
                              MON_TYPE_ERROR};
const char *const kHeaders[7] = {"DBG", "INFO", "plain", "WARNING", "ERROR", "dropped WARNING",
                                 "dropped ERROR"};

// Column widths of the table: the unit column fits the longest name, each
// count column its header and its widest value.
struct Widths {
  int unit;
  int count[7];
};

// The seven cells of one row, as texts.
void cells_of(const MessageCounts &p_counts, char (*p_cells)[48]) {
  for (int c = 0; c < 5; ++c) {
    snprintf(p_cells[c], 48, "%" PRIu64, p_counts.shown[kTypeOfColumn[c]]);
  }
  snprintf(p_cells[5], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_warnings[kDroppedByLimit],
           p_counts.dropped_warnings[kDroppedOtherwise]);
  snprintf(p_cells[6], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_errors[kDroppedByLimit],
           p_counts.dropped_errors[kDroppedOtherwise]);
}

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
  for (int c = 0; c < 7; ++c) l_ptrs[c] = l_cells[c];
  print_row(p_widths, p_unit, l_ptrs);
}

// The expected messages: a table of every expectation with what was
// declared and seen; nothing when none was made.
void print_expectations(const RunReport &p_report) {
  if (p_report.nexpectations == 0) return;
  int l_unit_width = static_cast<int>(strlen("unit"));
  int l_declared_width = static_cast<int>(strlen("declared"));
  int l_seen_width = static_cast<int>(strlen("seen"));
  char l_num[32];
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    int l_len = static_cast<int>(strlen(e.unit));
    if (l_len > l_unit_width) l_unit_width = l_len;
    l_len = snprintf(l_num, sizeof l_num, "%" PRId64, e.declared);
    if (l_len > l_declared_width) l_declared_width = l_len;
    l_len = snprintf(l_num, sizeof l_num, "%" PRId64, e.seen);
    if (l_len > l_seen_width) l_seen_width = l_len;
  }
  out_printf("expected messages:\n");
  out_printf("%-*s  tag  %*s  %*s  text\n", l_unit_width, "unit", l_declared_width, "declared",
             l_seen_width, "seen");
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    out_printf("%-*s  %3d  %*" PRId64 "  %*" PRId64 "  ", l_unit_width, e.unit, e.tag,
               l_declared_width, e.declared, l_seen_width, e.seen);
    if (e.text) out_printf("\"%s\"\n", e.text);
    else out_printf("(any)\n");
  }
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

void write_expectations(FILE *f, const RunReport &p_report) {
  if (p_report.nexpectations == 0) return;
  fputs(",\"expectations\":[", f);
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    fputs(i ? ",{\"unit\":" : "{\"unit\":", f);
    json_write_string(f, e.unit, strlen(e.unit));
    fprintf(f, ",\"tag\":%d,\"text\":", e.tag);
    if (e.text) json_write_string(f, e.text, strlen(e.text));
    else fputs("null", f);
    fprintf(f, ",\"declared\":%" PRId64 ",\"seen\":%" PRId64 "}", e.declared, e.seen);
  }
  fputc(']', f);
}

// The usage errors by kind: one line, nothing when there were none.
void print_usage(const RunReport &p_report) {
  if (p_report.nusage == 0) return;
  out_printf("usage errors:");
  for (size_t i = 0; i < p_report.nusage; ++i) {
    out_printf("%s %s (%" PRIu64 ")", i ? "," : "", p_report.usage[i].kind, p_report.usage[i].count);
  }
  out_printf("\n");
}

void write_usage(FILE *f, const RunReport &p_report) {
  if (p_report.nusage == 0) return;
  fputs(",\"usage_errors\":[", f);
  for (size_t i = 0; i < p_report.nusage; ++i) {
    fputs(i ? ",{\"kind\":" : "{\"kind\":", f);
    json_write_string(f, p_report.usage[i].kind, strlen(p_report.usage[i].kind));
    fprintf(f, ",\"count\":%" PRIu64 "}", p_report.usage[i].count);
  }
  fputc(']', f);
}

// "MONITOR SIGNATURE: HASH TYPE [UNIT] [FILE:LINE] TEXT", when the run failed.
void print_signature(const RunReport &p_report) {
  const RunSignature *s = p_report.signature;
  if (!s) return;
  out_printf("MONITOR SIGNATURE: %s %s", s->hash, s->type);
  if (s->unit[0]) out_printf(" %s", s->unit);
  if (s->site[0]) out_printf(" %s", s->site);
  if (s->text[0]) out_printf(" %s", s->text);
  out_printf("\n");
}

void write_text_or_null(FILE *f, const char *p_text) {
  if (p_text[0]) json_write_string(f, p_text, strlen(p_text));
  else fputs("null", f);
}

void write_signature(FILE *f, const RunReport &p_report) {
  const RunSignature *s = p_report.signature;
  if (!s) return;
  fprintf(f, ",\"signature\":{\"hash\":\"%s\",\"type\":\"%s\",\"unit\":", s->hash, s->type);
  write_text_or_null(f, s->unit);
  fputs(",\"site\":", f);
  write_text_or_null(f, s->site);
  fputs(",\"text\":", f);
  json_write_string(f, s->text, strlen(s->text));
  fputs(",\"example\":", f);
  json_write_string(f, s->example, strlen(s->example));
  fputc('}', f);
}

const char *finish_state_text(FinishState p_state) {
  switch (p_state) {
    case FinishState::kEndedByMonitor: return "ended by the monitor";
    case FinishState::kPending: return "pending";
    case FinishState::kNone: break;
  }
  return "none";
}

}  // namespace

bool counts_any(const MessageCounts &p_counts) {
  for (uint64_t n : p_counts.shown) if (n) return true;
  for (int w = 0; w < 2; ++w) {
    if (p_counts.dropped_warnings[w] || p_counts.dropped_errors[w]) return true;
  }
  return false;
}

void report_text_print_result(const Verdict &p_verdict) {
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

void report_text_print(const RunReport &p_report) {
  Widths l_widths{};
  l_widths.unit = static_cast<int>(strlen("total"));
  for (int c = 0; c < 7; ++c) l_widths.count[c] = static_cast<int>(strlen(kHeaders[c]));
  for (size_t i = 0; i < p_report.nrows; ++i) {
    widen(l_widths, p_report.rows[i].unit, *p_report.rows[i].counts);
  }
  widen(l_widths, "total", *p_report.totals);

  out_printf("MONITOR SUMMARY\n");
  print_row(l_widths, "unit", kHeaders);
  for (size_t i = 0; i < p_report.nrows; ++i) {
    print_counts_row(l_widths, p_report.rows[i].unit, *p_report.rows[i].counts);
  }
  print_counts_row(l_widths, "total", *p_report.totals);
  out_printf("dropped: warnings and errors whose tag was off, switched off by a limit/otherwise\n");
  out_printf("limits: errors %d of %d, warnings %d of %d\n", p_report.errors, p_report.max_errors,
             p_report.warnings, p_report.max_warnings);
  out_printf("finish: %s, ", p_report.external_finish ? "external" : "internal");
  if (p_report.finish == FinishState::kNone) out_printf("none\n");
  else out_printf("%s (%s)\n", finish_state_text(p_report.finish), p_report.finish_reason);
  print_expectations(p_report);
  print_usage(p_report);
  print_signature(p_report);
  report_text_print_result(*p_report.verdict);
}

void report_text_write_record(const RunReport &p_report) {
  FILE *f = sink_jsonl_file();
  if (!f) return;
  fprintf(f, "{\"type\":\"SUMMARY\",\"time\":%" PRIu64 ",\"units\":[", p_report.time_ticks);
  for (size_t i = 0; i < p_report.nrows; ++i) {
    fputs(i ? ",{\"unit\":" : "{\"unit\":", f);
    json_write_string(f, p_report.rows[i].unit, strlen(p_report.rows[i].unit));
    fputs(",\"counts\":", f);
    write_counts(f, *p_report.rows[i].counts);
    fputc('}', f);
  }
  fputs("],\"total\":", f);
  write_counts(f, *p_report.totals);
  fprintf(f, ",\"limits\":{\"errors\":%d,\"max_errors\":%d,\"warnings\":%d,\"max_warnings\":%d}",
          p_report.errors, p_report.max_errors, p_report.warnings, p_report.max_warnings);
  fprintf(f, ",\"finish\":{\"mode\":\"%s\",\"state\":\"%s\",\"reason\":",
          p_report.external_finish ? "external" : "internal", finish_state_text(p_report.finish));
  if (p_report.finish == FinishState::kNone) fputs("null}", f);
  else fprintf(f, "\"%s\"}", p_report.finish_reason);
  write_expectations(f, p_report);
  write_usage(f, p_report);
  write_signature(f, p_report);
  const Verdict &l_verdict = *p_report.verdict;
  fprintf(f, ",\"result\":\"%s\",\"reasons\":[", l_verdict.failed ? "FAILED" : "PASSED");
  for (int r = 0; r < l_verdict.nreasons; ++r) {
    if (r) fputc(',', f);
    json_write_string(f, l_verdict.reasons[r], strlen(l_verdict.reasons[r]));
  }
  fputs("]}\n", f);
  fflush(f);
}

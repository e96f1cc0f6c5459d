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

// Turns one RunReport into two forms: aligned text sent line by line through out_printf, and a
// single JSON object built in a TextOut and handed to the sinks. Sections such as waivers,
// expectations, usage errors, tests and signature come as a print_ helper and a write_ helper
// reading the same fields, so a new field usually has to be added in both. Those sections
// disappear from either form when they have nothing to tell. The text tables need two passes, one
// to find the column widths and one to print, while the JSON is written in one. Nothing here
// changes the report or keeps state between calls.
const int kTypeOfColumn[5] = {MON_TYPE_DBG, MON_TYPE_INFO, MON_TYPE_PLAIN, MON_TYPE_WARNING,
                              MON_TYPE_ERROR};
// The first five headers must stay in the order of kTypeOfColumn, since one column number indexes
// both. The last two have no message type and are filled by cells_of from the dropped counts.
const char *const kHeaders[7] = {"DBG", "INFO", "plain", "WARNING", "ERROR", "dropped WARNING",
                                 "dropped ERROR"};

// Column widths of the table: the unit column fits the longest name, each
// count column its header and its widest value.
struct Widths {
  // These are int because printf's "*" takes its width as an int; strlen results are cast before
  // they get here.
  int unit;
  int count[7];
};

// The seven cells of one row, as texts.
void cells_of(const MessageCounts &p_counts, char (*p_cells)[48]) {
  for (int c = 0; c < 5; ++c) {
    // The column number goes through kTypeOfColumn, so column 0 shows the DBG count whatever the
    // numeric values of the MON_TYPE constants are.
    snprintf(p_cells[c], 48, "%" PRIu64, p_counts.shown[kTypeOfColumn[c]]);
  }
  // A dropped cell holds two counts, by limit first: 3 dropped by a limit and 12 otherwise give
  // "3/12". Two 64-bit counts of 20 digits, the slash and the end byte take 42 characters, so 48
  // are enough.
  snprintf(p_cells[5], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_warnings[kDroppedByLimit],
           p_counts.dropped_warnings[kDroppedOtherwise]);
  snprintf(p_cells[6], 48, "%" PRIu64 "/%" PRIu64, p_counts.dropped_errors[kDroppedByLimit],
           p_counts.dropped_errors[kDroppedOtherwise]);
}

// Grows the widths to fit one row and never shrinks them. The row is formatted just as
// print_counts_row does it later, through the same cells_of, so the measured width and the printed
// width can't differ.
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

// Prints a row from text cells, which lets the header row and the count rows share it. The unit is
// padded on its right and the counts on their left, so digits line up. A cell wider than its
// column would not be cut but would push the rest of the row along, which is why widths are
// gathered first.
void print_row(const Widths &p_widths, const char *p_unit, const char *const *p_cells) {
  out_printf("%-*s", p_widths.unit, p_unit);
  for (int c = 0; c < 7; ++c) out_printf("  %*s", p_widths.count[c], p_cells[c]);
  out_printf("\n");
}

void print_counts_row(const Widths &p_widths, const char *p_unit, const MessageCounts &p_counts) {
  char l_cells[7][48];
  cells_of(p_counts, l_cells);
  // The two-dimensional cell array does not convert to the array of pointers print_row takes, so a
  // pointer to each cell is set up. They point into this call's stack and are valid only until it
  // returns.
  const char *l_ptrs[7];
  for (int c = 0; c < 7; ++c) l_ptrs[c] = l_cells[c];
  print_row(p_widths, p_unit, l_ptrs);
}

int text_width(const char *p_text) { return static_cast<int>(strlen(p_text)); }

// The characters of p_value in decimal.
int number_width(int64_t p_value) {
  char l_num[32];
  // snprintf returns the length without the end byte, so 0 gives 1 and -15 gives 3. The longest
  // int64_t takes 20 characters with its sign, well inside the buffer.
  return snprintf(l_num, sizeof l_num, "%" PRId64, p_value);
}

void widen_to(int *p_width, int p_needed) {
  if (p_needed > *p_width) *p_width = p_needed;
}

// The expected messages: a table of every expectation with what was
// declared and seen; nothing when none was made.
void print_expectations(const RunReport &p_report) {
  if (p_report.nexpectations == 0) return;
  // Widths start from the header words, so a column is never narrower than its title: "declared"
  // keeps 8 characters even when each number has one digit.
  int l_unit_width = text_width("unit");
  int l_declared_width = text_width("declared");
  int l_seen_width = text_width("seen");
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    widen_to(&l_unit_width, text_width(e.unit));
    widen_to(&l_declared_width, number_width(e.declared));
    widen_to(&l_seen_width, number_width(e.seen));
  }
  out_printf("expected messages:\n");
  out_printf("%-*s  tag  %*s  %*s  text\n", l_unit_width, "unit", l_declared_width, "declared",
             l_seen_width, "seen");
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    // The text comes last and needs no width, so a long one can't disturb the columns before it.
    out_printf("%-*s  %3d  %*" PRId64 "  %*" PRId64 "  ", l_unit_width, e.unit, e.tag,
               l_declared_width, e.declared, l_seen_width, e.seen);
    // A null text stands for an expectation without a text and prints as (any). An empty text is
    // not null and prints as a pair of quotes, so the two stay distinct.
    if (e.text) out_printf("\"%s\"\n", e.text);
    else out_printf("(any)\n");
  }
}

// The waivers: each with what it took, and "unused waiver" for one that
// took nothing; then the configured units that sent no message. Nothing
// when there is neither.
void print_waivers(const RunReport &p_report) {
  if (p_report.nwaivers > 0) {
    int l_unit_width = text_width("unit");
    int l_taken_width = text_width("taken");
    int l_scope_width = text_width("scope");
    for (size_t i = 0; i < p_report.nwaivers; ++i) {
      const ReportWaiver &w = p_report.waivers[i];
      widen_to(&l_unit_width, text_width(w.unit));
      widen_to(&l_taken_width, number_width(static_cast<int64_t>(w.taken)));
      // The width is taken from the same substitute that is printed, so a waiver without a pattern
      // still reserves the 5 characters of "(any)".
      widen_to(&l_scope_width, text_width(w.pattern ? w.pattern : "(any)"));
    }
    out_printf("waivers:\n");
    out_printf("%-*s  tag  %*s  %-*s  text\n", l_unit_width, "unit", l_taken_width, "taken",
               l_scope_width, "scope");
    for (size_t i = 0; i < p_report.nwaivers; ++i) {
      const ReportWaiver &w = p_report.waivers[i];
      out_printf("%-*s  %3d  %*" PRIu64 "  %-*s  ", l_unit_width, w.unit, w.tag, l_taken_width,
                 w.taken, l_scope_width, w.pattern ? w.pattern : "(any)");
      if (w.text) out_printf("\"%s\"", w.text);
      else out_printf("(any)");
      // The line is ended here, after the text, so that the mark for a waiver with a zero count
      // lands on the same line.
      out_printf("%s\n", w.taken ? "" : "  unused waiver");
    }
  }
  if (p_report.nsilent > 0) {
    out_printf("configured units that sent no message:");
    for (size_t i = 0; i < p_report.nsilent; ++i) out_printf(" %s", p_report.silent_units[i]);
    out_printf("\n");
  }
  if (p_report.nunused_scopes > 0) {
    out_printf("scope rules that matched no instance:");
    for (size_t i = 0; i < p_report.nunused_scopes; ++i) {
      const ReportScopeRule &r = p_report.unused_scopes[i];
      // The comma goes before each entry but the first, and a null unit reads as all units. Two
      // rules give " top.a (unit u1), top.b (all units)" after the colon.
      out_printf("%s %s (%s%s)", i ? "," : "", r.pattern, r.unit ? "unit " : "all units",
                 r.unit ? r.unit : "");
    }
    out_printf("\n");
  }
}

// Null becomes JSON null, while an empty string is still written as a string. Contrast
// write_text_or_null, which turns an empty string into null and must not be given a null pointer.
void write_optional_string(TextOut &f, const char *p_text) {
  if (p_text) json_write_string(f, p_text, strlen(p_text));
  else f.put("null");
}

// Each of the three lists starts with its own comma, so this can only be called after a member has
// been written to the open object. A list without entries leaves out its key altogether, so a
// reader of the record must take a missing key as empty.
void write_waivers(TextOut &f, const RunReport &p_report) {
  if (p_report.nwaivers > 0) {
    f.put(",\"waivers\":[");
    for (size_t i = 0; i < p_report.nwaivers; ++i) {
      const ReportWaiver &w = p_report.waivers[i];
      f.put(i ? ",{\"unit\":" : "{\"unit\":");
      json_write_string(f, w.unit, strlen(w.unit));
      f.printf(",\"tag\":%d,\"text\":", w.tag);
      write_optional_string(f, w.text);
      f.put(",\"scope\":");
      write_optional_string(f, w.pattern);
      f.printf(",\"taken\":%" PRIu64 "}", w.taken);
    }
    f.put(']');
  }
  if (p_report.nsilent > 0) {
    f.put(",\"silent_units\":[");
    for (size_t i = 0; i < p_report.nsilent; ++i) {
      if (i) f.put(',');
      json_write_string(f, p_report.silent_units[i], strlen(p_report.silent_units[i]));
    }
    f.put(']');
  }
  if (p_report.nunused_scopes > 0) {
    f.put(",\"unused_scope_rules\":[");
    for (size_t i = 0; i < p_report.nunused_scopes; ++i) {
      const ReportScopeRule &r = p_report.unused_scopes[i];
      f.put(i ? ",{\"scope\":" : "{\"scope\":");
      json_write_string(f, r.pattern, strlen(r.pattern));
      f.put(",\"unit\":");
      write_optional_string(f, r.unit);
      f.put('}');
    }
    f.put(']');
  }
}

// "errors 3 of 5", or "errors 3 (no limit)".
void print_limit(const char *p_what, int32_t p_count, int32_t p_limit) {
  // kNoLimit is a marker and not a number to show, so it is tested before the limit is printed.
  if (p_limit == kNoLimit) out_printf("%s %d (no limit)", p_what, p_count);
  else out_printf("%s %d of %d", p_what, p_count, p_limit);
}

// A limit in JSON: its number, or null for none.
void write_limit(TextOut &f, int32_t p_limit) {
  if (p_limit == kNoLimit) f.put("null");
  else f.printf("%d", p_limit);
}

// Writes the whole object with no comma or key before it, so the caller puts the key first. It
// serves both the unit rows and the total, which gives them the same shape.
void write_counts(TextOut &f, const MessageCounts &p_counts) {
  f.printf("{\"DBG\":%" PRIu64 ",\"INFO\":%" PRIu64 ",\"PLAIN\":%" PRIu64
           ",\"WARNING\":%" PRIu64 ",\"ERROR\":%" PRIu64,
           p_counts.shown[MON_TYPE_DBG], p_counts.shown[MON_TYPE_INFO],
           p_counts.shown[MON_TYPE_PLAIN], p_counts.shown[MON_TYPE_WARNING],
           p_counts.shown[MON_TYPE_ERROR]);
  f.printf(",\"dropped_warnings\":{\"by_limit\":%" PRIu64 ",\"otherwise\":%" PRIu64 "}",
           p_counts.dropped_warnings[kDroppedByLimit], p_counts.dropped_warnings[kDroppedOtherwise]);
  // The second closing brace ends the counts object opened by the first printf; anything added to
  // the counts has to go before it.
  f.printf(",\"dropped_errors\":{\"by_limit\":%" PRIu64 ",\"otherwise\":%" PRIu64 "}}",
           p_counts.dropped_errors[kDroppedByLimit], p_counts.dropped_errors[kDroppedOtherwise]);
}

void write_expectations(TextOut &f, const RunReport &p_report) {
  if (p_report.nexpectations == 0) return;
  f.put(",\"expectations\":[");
  for (size_t i = 0; i < p_report.nexpectations; ++i) {
    const ReportExpectation &e = p_report.expectations[i];
    f.put(i ? ",{\"unit\":" : "{\"unit\":");
    json_write_string(f, e.unit, strlen(e.unit));
    f.printf(",\"tag\":%d,\"text\":", e.tag);
    write_optional_string(f, e.text);
    f.printf(",\"declared\":%" PRId64 ",\"seen\":%" PRId64 "}", e.declared, e.seen);
  }
  f.put(']');
}

// The usage errors by kind: one line, nothing when there were none.
void print_usage(const RunReport &p_report) {
  if (p_report.nusage == 0) return;
  out_printf("usage errors:");
  for (size_t i = 0; i < p_report.nusage; ++i) {
    // Each entry brings its own leading space, so kinds a and b seen 2 and 1 times give "usage
    // errors: a (2), b (1)".
    out_printf("%s %s (%" PRIu64 ")", i ? "," : "", p_report.usage[i].kind, p_report.usage[i].count);
  }
  out_printf("\n");
}

void write_usage(TextOut &f, const RunReport &p_report) {
  if (p_report.nusage == 0) return;
  f.put(",\"usage_errors\":[");
  for (size_t i = 0; i < p_report.nusage; ++i) {
    f.put(i ? ",{\"kind\":" : "{\"kind\":");
    json_write_string(f, p_report.usage[i].kind, strlen(p_report.usage[i].kind));
    f.printf(",\"count\":%" PRIu64 "}", p_report.usage[i].count);
  }
  f.put(']');
}

// " HASH TYPE [UNIT] [FILE:LINE] TEXT" of a signature.
void print_signature_fields(const RunSignature *s) {
  out_printf(" %s %s", s->hash, s->type);
  if (s->unit[0]) out_printf(" %s", s->unit);
  if (s->site[0]) out_printf(" %s", s->site);
  if (s->text[0]) out_printf(" %s", s->text);
}

// "MONITOR SIGNATURE: HASH TYPE [UNIT] [FILE:LINE] TEXT", when the run failed.
void print_signature(const RunReport &p_report) {
  const RunSignature *s = p_report.signature;
  // A null signature means there is none to show, and the line is left out.
  if (!s) return;
  out_printf("MONITOR SIGNATURE:");
  print_signature_fields(s);
  out_printf("\n");
}

// A line for each test inside the run: "test NAME: PASSED", or "test NAME:
// FAILED (reasons):" with its signature.
void print_tests(const RunReport &p_report) {
  if (p_report.ntests == 0) return;
  size_t l_failed = 0;
  // Adds the bool as 0 or 1, which counts the failed tests before the heading that names their
  // number is printed.
  for (size_t i = 0; i < p_report.ntests; ++i) l_failed += p_report.tests[i].verdict->failed;
  out_printf("tests: %zu, %zu failed\n", p_report.ntests, l_failed);
  for (size_t i = 0; i < p_report.ntests; ++i) {
    const ReportTest &t = p_report.tests[i];
    const Verdict &v = *t.verdict;
    // The suite and its dot are printed only when the suite is not empty: suite "s" and name "t"
    // give "s.t", an empty suite just "t". The opening bracket belongs to FAILED and is closed
    // after the reasons.
    out_printf("test %s%s%s: %s", t.suite[0] ? t.suite : "", t.suite[0] ? "." : "", t.name,
               v.failed ? "FAILED (" : "PASSED");
    // The loop does not look at failed, so a passed verdict is expected to have no reasons.
    for (int r = 0; r < v.nreasons; ++r) out_printf("%s%s", r ? ", " : "", v.reasons[r]);
    if (v.failed) out_printf(")");
    if (v.failed && t.signature) {
      out_printf(":");
      print_signature_fields(t.signature);
    }
    out_printf("\n");
  }
}

void write_tests(TextOut &f, const RunReport &p_report) {
  if (p_report.ntests == 0) return;
  f.put(",\"tests\":[");
  for (size_t i = 0; i < p_report.ntests; ++i) {
    const ReportTest &t = p_report.tests[i];
    f.put(i ? ",{\"suite\":" : "{\"suite\":");
    json_write_string(f, t.suite, strlen(t.suite));
    f.put(",\"name\":");
    json_write_string(f, t.name, strlen(t.name));
    f.printf(",\"result\":\"%s\",\"reasons\":[", t.verdict->failed ? "FAILED" : "PASSED");
    for (int r = 0; r < t.verdict->nreasons; ++r) {
      if (r) f.put(',');
      json_write_string(f, t.verdict->reasons[r], strlen(t.verdict->reasons[r]));
    }
    f.put(']');
    // Same condition as in print_tests, so both forms show a signature for the same tests. This
    // object is shorter than the run's own from write_signature: it has hash, type and text, but
    // no unit, site or example.
    if (t.verdict->failed && t.signature) {
      f.printf(",\"signature\":{\"hash\":\"%s\",\"type\":\"%s\",\"text\":", t.signature->hash,
               t.signature->type);
      json_write_string(f, t.signature->text, strlen(t.signature->text));
      f.put('}');
    }
    f.put('}');
  }
  f.put(']');
}

void write_text_or_null(TextOut &f, const char *p_text) {
  if (p_text[0]) json_write_string(f, p_text, strlen(p_text));
  else f.put("null");
}

void write_signature(TextOut &f, const RunReport &p_report) {
  const RunSignature *s = p_report.signature;
  if (!s) return;
  f.printf(",\"signature\":{\"hash\":\"%s\",\"type\":\"%s\",\"unit\":", s->hash, s->type);
  // Unit and site are empty strings when a signature has none, and become null here, so a reader
  // need not treat an empty string as a special case.
  write_text_or_null(f, s->unit);
  f.put(",\"site\":");
  write_text_or_null(f, s->site);
  f.put(",\"text\":");
  json_write_string(f, s->text, strlen(s->text));
  f.put(",\"example\":");
  json_write_string(f, s->example, strlen(s->example));
  f.put('}');
}

const char *finish_state_text(FinishState p_state) {
  switch (p_state) {
    case FinishState::kEndedByMonitor: return "ended by the monitor";
    case FinishState::kPending: return "pending";
    // kNone leaves the switch and shares the return below with a value outside the enumeration, so
    // a string always comes back. The words go into both the text and the JSON record, so changing
    // one changes both.
    case FinishState::kNone: break;
  }
  return "none";
}

}  // namespace

// Prints the one result line from a verdict alone, without a report. Reasons are joined with a
// comma and a space inside the brackets, and are not looked at when the run passed.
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
  // The headers set the smallest widths: the DBG column starts at 3, and a count of 12345 later
  // widens it to 5.
  for (int c = 0; c < 7; ++c) l_widths.count[c] = static_cast<int>(strlen(kHeaders[c]));
  for (size_t i = 0; i < p_report.nrows; ++i) {
    widen(l_widths, p_report.rows[i].unit, *p_report.rows[i].counts);
  }
  // The total needs its own measurement, as it can be wider than any row: two units with 6000 INFO
  // messages each give a five-digit 12000, where the rows need only four.
  widen(l_widths, "total", *p_report.totals);

  out_printf("MONITOR SUMMARY\n");
  print_row(l_widths, "unit", kHeaders);
  for (size_t i = 0; i < p_report.nrows; ++i) {
    print_counts_row(l_widths, p_report.rows[i].unit, *p_report.rows[i].counts);
  }
  print_counts_row(l_widths, "total", *p_report.totals);
  out_printf("dropped: warnings and errors whose tag was off, switched off by a limit/otherwise\n");
  out_printf("limits: ");
  print_limit("errors", p_report.errors, p_report.max_errors);
  out_printf(", ");
  print_limit("warnings", p_report.warnings, p_report.max_warnings);
  out_printf("\n");
  out_printf("finish: %s, ", p_report.external_finish ? "external" : "internal");
  // finish_reason is read only when there is a finish state other than kNone, here and in the JSON
  // record, so it need not be set for kNone.
  if (p_report.finish == FinishState::kNone) out_printf("none\n");
  else out_printf("%s (%s)\n", finish_state_text(p_report.finish), p_report.finish_reason);
  if (p_report.recorder_on) {
    out_printf("recorder: at most %" PRIu64 " record%s, %" PRIu64 " bytes held\n",
               p_report.recorder_peak_records, p_report.recorder_peak_records == 1 ? "" : "s",
               p_report.recorder_peak_bytes);
  }
  print_expectations(p_report);
  print_waivers(p_report);
  print_usage(p_report);
  print_tests(p_report);
  print_signature(p_report);
  // Kept as the last call, because the result has to be the report's last line; new sections go
  // before it.
  report_text_print_result(*p_report.verdict);
}

void report_text_write_record(const RunReport &p_report) {
  // Without a JSON record file there is nowhere to send the record, so the work of building it is
  // skipped.
  if (!sink_jsonl_on()) return;
  char l_stack[2048];
  TextOut f(l_stack, sizeof l_stack);
  // The type and time come first and without a comma, which is what lets each later section begin
  // with one.
  f.printf("{\"type\":\"SUMMARY\",\"time\":%" PRIu64 ",\"units\":[", p_report.time_ticks);
  for (size_t i = 0; i < p_report.nrows; ++i) {
    f.put(i ? ",{\"unit\":" : "{\"unit\":");
    json_write_string(f, p_report.rows[i].unit, strlen(p_report.rows[i].unit));
    f.put(",\"counts\":");
    write_counts(f, *p_report.rows[i].counts);
    f.put('}');
  }
  f.put("],\"total\":");
  write_counts(f, *p_report.totals);
  f.printf(",\"limits\":{\"errors\":%d,\"max_errors\":", p_report.errors);
  write_limit(f, p_report.max_errors);
  f.printf(",\"warnings\":%d,\"max_warnings\":", p_report.warnings);
  write_limit(f, p_report.max_warnings);
  f.put('}');
  f.printf(",\"finish\":{\"mode\":\"%s\",\"state\":\"%s\",\"reason\":",
           p_report.external_finish ? "external" : "internal", finish_state_text(p_report.finish));
  if (p_report.finish == FinishState::kNone) f.put("null}");
  else f.printf("\"%s\"}", p_report.finish_reason);
  if (p_report.recorder_on) {
    f.printf(",\"recorder\":{\"peak_records\":%" PRIu64 ",\"peak_bytes\":%" PRIu64 "}",
             p_report.recorder_peak_records, p_report.recorder_peak_bytes);
  }
  write_expectations(f, p_report);
  write_waivers(f, p_report);
  write_usage(f, p_report);
  write_tests(f, p_report);
  write_signature(f, p_report);
  // The revision appears only in the record and not in the text report; when it is null the key is
  // left out.
  if (p_report.revision) {
    f.put(",\"revision\":");
    json_write_string(f, p_report.revision, strlen(p_report.revision));
  }
  const Verdict &l_verdict = *p_report.verdict;
  f.printf(",\"result\":\"%s\",\"reasons\":[", l_verdict.failed ? "FAILED" : "PASSED");
  for (int r = 0; r < l_verdict.nreasons; ++r) {
    if (r) f.put(',');
    json_write_string(f, l_verdict.reasons[r], strlen(l_verdict.reasons[r]));
  }
  // The newline ends the record, and it is the only one put here on purpose: the JSONL form keeps
  // one object to a line, so the sections above must add none between their members.
  f.put("]}\n");
  sinks_write_record(f);
}

#include "core/results.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/expect.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/report.h"
#include "core/revision.h"
#include "core/signals.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/test_cases.h"
#include "core/units.h"
#include "core/usage.h"
#include "core/verdict.h"
#include "core/waivers.h"
#include "sinks/junit.h"
#include "sinks/sinks.h"
#include "sinks/utf8.h"

namespace {

constexpr size_t kNameSize = 256;
constexpr size_t kCommandSize = 4096;

char g_path[4096];
char g_suite[kNameSize];
char g_test[kNameSize];
char g_seed[64];
char g_log_path[4096];
bool g_has_log = false;
char g_timestamp[32];
char g_hostname[kNameSize];
// Asked while the simulator runs: some give nothing at the end.
char g_simulator[kNameSize];
char g_simulator_version[kNameSize];
char g_command[kCommandSize];
std::chrono::steady_clock::time_point g_start;
char g_working_folder[4096];
size_t g_text_limit = kJunitTextDefault;
// The process's command line as the kernel has it, words ended by NUL bytes.
char g_argv_text[32768];
const char *g_argv[1024];
size_t g_argc = 0;

// p_text (NULL: empty) into p_out, cut short at a character's boundary.
void copy_cut(char *p_out, size_t p_size, const char *p_text) {
  size_t l_len = p_text ? strlen(p_text) : 0;
  l_len = utf8_cut(p_text, l_len, p_size - 1);
  if (l_len) memcpy(p_out, p_text, l_len);
  p_out[l_len] = '\0';
}

// The command line as the simulator gives it: the words joined by blanks.
// A simulator that gives none (a Verilator model once it has ended) is read
// from the process's own record, where the system keeps one.
void read_command_line() {
  // Joined in a larger buffer first, so that a long one is cut at a
  // character's boundary.
  char l_joined[2 * kCommandSize];
  size_t l_len = 0;
  l_joined[0] = '\0';
  char **l_argv = nullptr;
  int l_argc = host_command_line(&l_argv);
  for (int i = 0; i < l_argc && l_argv && l_len < sizeof l_joined; ++i) {
    l_len += static_cast<size_t>(snprintf(l_joined + l_len, sizeof l_joined - l_len, "%s%s",
                                          i ? " " : "", l_argv[i] ? l_argv[i] : ""));
  }
  copy_cut(g_command, sizeof g_command, l_joined);
  if (l_argc > 0) return;
  FILE *f = fopen("/proc/self/cmdline", "r");
  if (!f) return;
  size_t l_n = fread(l_joined, 1, sizeof l_joined - 1, f);
  fclose(f);
  // The words end with zero bytes; the last one ends the text.
  while (l_n > 0 && l_joined[l_n - 1] == '\0') --l_n;
  for (size_t i = 0; i < l_n; ++i) {
    if (l_joined[i] == '\0') l_joined[i] = ' ';
  }
  l_joined[l_n] = '\0';
  copy_cut(g_command, sizeof g_command, l_joined);
}

// The host's name, read the way the C library lets: the kernel's file, else
// the environment; empty when neither says.
void read_hostname() {
  g_hostname[0] = '\0';
  if (FILE *f = fopen("/proc/sys/kernel/hostname", "r")) {
    // After a failed read the buffer's content can't be relied on, so it is emptied again, which
    // also lets the environment be tried below.
    if (!fgets(g_hostname, sizeof g_hostname, f)) g_hostname[0] = '\0';
    fclose(f);
    g_hostname[strcspn(g_hostname, "\r\n")] = '\0';
  }
  if (!g_hostname[0]) copy_cut(g_hostname, sizeof g_hostname, getenv("HOSTNAME"));
}

// UTC, written without a zone suffix. If gmtime fails, the zeroed struct is formatted instead of a
// NULL being followed.
void read_timestamp() {
  time_t l_now = time(nullptr);
  struct tm l_tm {};
  if (const struct tm *l_utc = gmtime(&l_now)) l_tm = *l_utc;
  strftime(g_timestamp, sizeof g_timestamp, "%Y-%m-%dT%H:%M:%S", &l_tm);
}

// The precision as a time with its unit: -12 is "1ps", -10 "100ps".
void precision_text(int p_power, char *p_out, size_t p_size) {
  static const char *const kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
  // Shifting by 15 makes 1fs the zero point, and each unit spans three powers. For -10: 5 / 3
  // gives step 1 (ps), and 5 - 3 leaves two zeros, so "100ps".
  int l_step = (p_power + 15) / 3;
  // The power itself must be checked, not just the step: division truncates toward zero, so -16
  // would also give step 0 and pass for fs. The largest power with a unit is 2, "100s".
  if (p_power < -15 || p_power > 2 || l_step > 5) {
    snprintf(p_out, p_size, "1e%d s", p_power);
    return;
  }
  int l_zeros = p_power + 15 - 3 * l_step;
  snprintf(p_out, p_size, "%s%s", l_zeros == 0 ? "1" : l_zeros == 1 ? "10" : "100",
           kUnits[l_step]);
}

// The failure's type, by what failed first.
const char *failure_type(const RunSignature *p_signature) {
  if (!p_signature) return "ERRORS";
  if (strcmp(p_signature->type, "USAGE") == 0) return "USAGE";
  if (strcmp(p_signature->type, "MISSING") == 0) return "EXPECTED";
  if (strcmp(p_signature->type, "LIMIT") == 0) return "LIMIT";
  return "ERRORS";
}

void result_text(const Verdict &p_verdict, char *p_out, size_t p_size) {
  verdict_text(p_verdict, p_out, p_size);
}

// The failure's message: the signature's line, and on a line of its own the
// text of its message as it was sent, where the signature's text is not
// that text.
void signature_text(const RunSignature &s, char *p_out, size_t p_size) {
  bool l_example = s.example[0] && strcmp(s.example, s.text) != 0;
  snprintf(p_out, p_size, "%s %s%s%s%s%s%s%s%s%s", s.hash, s.type, s.unit[0] ? " " : "", s.unit,
           s.site[0] ? " " : "", s.site, s.text[0] ? " " : "", s.text, l_example ? "\n" : "",
           l_example ? s.example : "");
}

// The test cases of the tests inside the run, and the result of what
// happened outside them (counted by none of the tests).
struct TestCases {
  JunitCase *cases = nullptr;
  size_t count = 0;
  char (*messages)[4 * kSignatureTextSize] = nullptr;
  char (*results)[kMaxVerdictReasons * kVerdictReasonSize + 32] = nullptr;
  Verdict outside{};

  TestCases() = default;
  TestCases(const TestCases &) = delete;
  TestCases &operator=(const TestCases &) = delete;
  ~TestCases() {
    free(cases);
    free(messages);
    free(results);
  }

  // False when the run has no tests, or no memory for their cases (said).
  bool make() {
    size_t n = test_count();
    if (n == 0) return false;
    cases = static_cast<JunitCase *>(mon_malloc(n * sizeof *cases));
    messages = static_cast<char(*)[4 * kSignatureTextSize]>(mon_malloc(n * sizeof *messages));
    results = static_cast<char(*)[kMaxVerdictReasons * kVerdictReasonSize + 32]>(
        mon_malloc(n * sizeof *results));
    if (!cases || !messages || !results) {
      out_printf("ERROR(mon_junit): not enough memory for the test cases; the run is one test case\n");
      return false;
    }
    VerdictInputs l_outside{};
    l_outside.errors = ms.global_errors;
    const MessageCounts &l_totals = stats_totals();
    l_outside.muted = l_totals.dropped_errors[kDroppedByLimit] + l_totals.dropped_errors[kDroppedOtherwise];
    l_outside.usage = usage_errors();
    l_outside.simulator_errors = host_simulator_errors();
    l_outside.warnings = ms.global_warnings;
    for (size_t i = 0; i < n; ++i) {
      const TestResult *t = test_at(i);
      result_text(t->verdict, results[i], sizeof results[i]);
      if (t->has_signature) signature_text(t->signature, messages[i], sizeof messages[i]);
      else copy_cut(messages[i], sizeof messages[i], results[i]);
      cases[i] = JunitCase{t->suite[0] ? t->suite : g_suite, t->name, t->seconds, t->verdict.failed,
                           failure_type(t->has_signature ? &t->signature : nullptr), messages[i],
                           results[i]};
      l_outside.errors -= t->errors;
      l_outside.muted -= t->muted;
      l_outside.usage -= t->usage;
      l_outside.simulator_errors -= t->simulator_errors;
      l_outside.warnings -= t->warnings;
    }
    count = n;
    l_outside.simulator_end = host_simulator_end();
    l_outside.finish_pending = ms.finish_pending != 0;
    l_outside.ended_by_monitor = monitor_finish_status() != 0;
    l_outside.signal = signal_received();
    l_outside.missing = expect_missing();
    l_outside.fail_on_warning = verdict_fails_on_warning();
    outside = verdict_of(l_outside);
    return true;
  }
};

// A result file that cannot go where its path says fails the run, also once
// the result was decided.
void result_file_failed() {
  count_usage_error("+mon_junit file not written");
  after_late_message();
}

// The closing line of a failure's text that p_count lines left out, into
// p_out; its length.
size_t closing_line(size_t p_count, char *p_out, size_t p_size) {
  int l_len = g_has_log ? snprintf(p_out, p_size, "... %zu more line%s left out: see the log %s",
                                   p_count, p_count == 1 ? "" : "s", g_log_path)
                        : snprintf(p_out, p_size,
                                   "... %zu more line%s left out: see the simulator's output",
                                   p_count, p_count == 1 ? "" : "s");
  return l_len > 0 ? static_cast<size_t>(l_len) : 0;
}

// The lines of a failure's text: p_result, then as many of the p_nfailing
// failing messages as fit in g_text_limit bytes (a newline after each line)
// with, when any are left out (here, or past the kFailingLines kept), a
// closing line in p_closing that counts them and says where the log is.
// Gives the number of lines put in p_lines.
size_t body_lines(const char *p_result, const char *const *p_failing, size_t p_nfailing,
                  const char **p_lines, char *p_closing, size_t p_closing_size) {
  size_t l_nlines = 0;
  p_lines[l_nlines++] = p_result;
  size_t l_used = strlen(p_result) + 1;
  size_t l_total = p_nfailing + signature_lines_left_out();
  size_t l_shown = 0;
  for (; l_shown < p_nfailing; ++l_shown) {
    size_t l_after = l_total - l_shown - 1;
    size_t l_needed = l_used + strlen(p_failing[l_shown]) + 1 +
                      (l_after ? closing_line(l_after, p_closing, p_closing_size) + 1 : 0);
    if (l_needed > g_text_limit) break;
    p_lines[l_nlines++] = p_failing[l_shown];
    l_used += strlen(p_failing[l_shown]) + 1;
  }
  if (l_shown < l_total) {
    closing_line(l_total - l_shown, p_closing, p_closing_size);
    p_lines[l_nlines++] = p_closing;
  }
  return l_nlines;
}

bool g_written = false;  // the result replaced the placeholder
bool g_writing = false;  // a write of the result is under way

// Writes the result as the run has it now.
void write_result() {
  g_writing = true;
  Verdict l_verdict = run_verdict();
  const RunSignature *l_signature = report_signature(l_verdict);
  // A run that the monitor ended for a fault, that a signal ended, or that
  // the simulator ended itself (at $stop, or for a fatal error of its own:
  // the run did not reach its end) is an error; any other failed run a
  // failure.
  const char *l_simulator_end = host_simulator_end();
  bool l_error = monitor_finish_status() == kFinishByFault || l_simulator_end != nullptr;
  for (int r = 0; r < l_verdict.nreasons; ++r) {
    if (strncmp(l_verdict.reasons[r], "interrupted by ", 15) == 0) l_error = true;
  }
  char l_result[kMaxVerdictReasons * kVerdictReasonSize + 32];
  result_text(l_verdict, l_result, sizeof l_result);
  char l_message[4 * kSignatureTextSize];
  if (l_signature) signature_text(*l_signature, l_message, sizeof l_message);
  else copy_cut(l_message, sizeof l_message, l_result);

  // The body: the result, then the first failing messages while they fit in
  // +mon_junit_text's bytes, then a line that counts those left out.
  const char *l_lines[kFailingLines + 2];
  char l_closing[4096 + 96];
  size_t l_nfailing = 0;
  const char *const *l_failing = signature_lines(&l_nfailing);
  size_t l_nlines = body_lines(l_result, l_failing, l_nfailing, l_lines, l_closing,
                               sizeof l_closing);

  char l_precision[32], l_time[32], l_errors[16], l_warnings[16], l_usage[24], l_waived[24];
  char l_simulator_errors[16];
  precision_text(host_time_precision(), l_precision, sizeof l_precision);
  snprintf(l_time, sizeof l_time, "%" PRIu64, host_time_ticks());
  snprintf(l_errors, sizeof l_errors, "%d", ms.global_errors);
  snprintf(l_warnings, sizeof l_warnings, "%d", ms.global_warnings);
  snprintf(l_usage, sizeof l_usage, "%" PRIu64, usage_errors());
  int l_simulator_count = host_simulator_errors();
  snprintf(l_simulator_errors, sizeof l_simulator_errors, "%d", l_simulator_count);
  // The messages that waivers took, known failures that did not count.
  uint64_t l_taken = 0;
  for (size_t i = 0; i < waiver_count(); ++i) l_taken += waiver_at(i)->taken;
  snprintf(l_waived, sizeof l_waived, "%" PRIu64, l_taken);
  if (!g_command[0]) read_command_line();
  JunitProperty l_properties[] = {
      {"simulator", g_simulator},
      {"simulator_version", g_simulator_version},
      {"time_precision", l_precision},
      {"simulation_time", l_time},
      {"seed", g_seed[0] ? g_seed : nullptr},
      {"result", l_verdict.failed ? "FAILED" : "PASSED"},
      {"result_line", l_result},
      {"errors", l_errors},
      {"warnings", l_warnings},
      {"usage_errors", l_usage},
      {"simulator_errors", l_simulator_count > 0 ? l_simulator_errors : nullptr},
      {"waived", waiver_count() ? l_waived : nullptr},
      {"revision", run_revision()},
      {"command_line", g_command},
      {"working_folder", g_working_folder[0] ? g_working_folder : nullptr},
  };
  // The seed's row only when a seed is known, the simulator's errors and
  // the waived messages only when there are any, the revision when one was
  // given.
  JunitProperty l_shown[sizeof l_properties / sizeof l_properties[0]];
  size_t l_nshown = 0;
  for (const JunitProperty &p : l_properties) {
    if (p.value) l_shown[l_nshown++] = p;
  }
  JunitRun l_run{};
  l_run.suite = g_suite;
  l_run.test = g_test;
  l_run.timestamp = g_timestamp;
  l_run.hostname = g_hostname;
  l_run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
  l_run.properties = l_shown;
  l_run.nproperties = l_nshown;
  l_run.failed = l_verdict.failed;
  l_run.is_error = l_error;
  l_run.failure_type = !l_error ? failure_type(l_signature)
                       : monitor_finish_status() == kFinishByFault ? "FAULT"
                       : l_simulator_end ? (strcmp(l_simulator_end, "$stop") == 0 ? "STOP" : "FATAL")
                       : "INTERRUPTED";
  l_run.message = l_message;
  l_run.lines = l_lines;
  l_run.nlines = l_nlines;
  l_run.log_path = g_has_log ? g_log_path : nullptr;
  // The tests inside the run, a test case each; the run's own only when
  // something outside them failed it.
  TestCases l_cases;
  if (l_cases.make()) {
    l_run.cases = l_cases.cases;
    l_run.ncases = l_cases.count;
    l_run.run_case = l_cases.outside.failed;
    if (l_run.run_case && !l_error) {
      result_text(l_cases.outside, l_result, sizeof l_result);
      l_run.message = l_result;
      l_run.failure_type = "ERRORS";
      l_run.nlines = 1;
    }
  }
  l_run.argv = g_argv;
  l_run.argc = g_argc;
  if (!junit_write_result(g_path, l_run)) result_file_failed();
  g_writing = false;
}

// The program and its arguments, every word whole (a simulator's own command
// line lacks the program and its options), from the kernel's file; none when
// it cannot be read or is too long to keep.
void read_process_words() {
  g_argc = 0;
  FILE *f = fopen("/proc/self/cmdline", "rb");
  if (!f) return;
  size_t l_len = fread(g_argv_text, 1, sizeof g_argv_text, f);
  bool l_whole = l_len < sizeof g_argv_text && !ferror(f);
  fclose(f);
  if (!l_whole || l_len == 0 || g_argv_text[l_len - 1] != '\0') return;
  for (size_t i = 0; i < l_len; i += strlen(g_argv_text + i) + 1) {
    if (g_argc == sizeof g_argv / sizeof g_argv[0]) {
      g_argc = 0;
      return;
    }
    g_argv[g_argc++] = g_argv_text + i;
  }
}

void write_result_at_end_of_run() {
  // A test still in progress ends with the run, before the result is decided.
  tests_close_at_end();
  // Where the result goes is known before it is made: a place that another
  // run took fails this one.
  JunitPlace l_place = junit_check_place(g_path);
  if (l_place != JunitPlace::kOwn) {
    count_usage_error(l_place == JunitPlace::kBeside ? "+mon_junit path taken by another run"
                                                     : "+mon_junit file not written");
    after_late_message();
    if (l_place == JunitPlace::kFailed) return;
  }
  g_written = true;
  write_result();
}

// A result that changed after the end of the run replaces the one written
// (not while it is being written: a failed write changes the result too).
void write_result_again() {
  if (g_written && !g_writing) write_result();
}

// The top-level module, as the simulator names it, else the first part of
// the current instance's name.
void top_module_name(char *p_out, size_t p_size) {
  if (const char *l_top = host_top_module()) {
    copy_cut(p_out, p_size, l_top);
    return;
  }
  const char *l_name = current_instance_name();
  if (!l_name || !*l_name) {
    copy_cut(p_out, p_size, "tests");
    return;
  }
  snprintf(p_out, p_size, "%.*s", static_cast<int>(strcspn(l_name, ".")), l_name);
}

}  // namespace

void results_set_names(const char *p_suite, const char *p_test, const char *p_seed) {
  g_start = std::chrono::steady_clock::now();
  if (p_suite && *p_suite) copy_cut(g_suite, sizeof g_suite, p_suite);
  else top_module_name(g_suite, sizeof g_suite);
  copy_cut(g_seed, sizeof g_seed, p_seed);
  if (p_test && *p_test) copy_cut(g_test, sizeof g_test, p_test);
  else if (g_seed[0]) {
    char l_suite[181];
    copy_cut(l_suite, sizeof l_suite, g_suite);
    snprintf(g_test, sizeof g_test, "%s-seed-%s", l_suite, g_seed);
  } else {
    copy_cut(g_test, sizeof g_test, g_suite);
  }
}

// Copies the path piece by piece, so "out/{seed}.xml" with seed 7 becomes "out/7.xml". A replaced
// value isn't scanned again, and an unknown name in braces is copied as it stands. p_size must be
// at least 1, and the names must be set already.
bool results_expand_path(const char *p_path, char *p_out, size_t p_size) {
  char l_pid[24];
  snprintf(l_pid, sizeof l_pid, "%ld", static_cast<long>(getpid()));
  const struct {
    const char *name;
    const char *value;
  } kNames[] = {{"{test}", g_test}, {"{suite}", g_suite}, {"{seed}", g_seed[0] ? g_seed : "none"},
                {"{pid}", l_pid}};
  size_t l_len = 0;
  for (const char *p = p_path; *p;) {
    const char *l_piece = p;
    // Unless a name matches below, the piece is the single character at p.
    size_t l_n = 1;
    for (const auto &l_name : kNames) {
      size_t l_name_len = strlen(l_name.name);
      if (strncmp(p, l_name.name, l_name_len) == 0) {
        l_piece = l_name.value;
        l_n = strlen(l_name.value);
        // Stops on the closing brace; the increment after the loop steps past it.
        p += l_name_len - 1;
        break;
      }
    }
    ++p;
    // Equality fails too, since the terminator needs a byte: 4 + 4 characters don't fit in 8.
    if (l_len + l_n >= p_size) {
      p_out[0] = '\0';
      return false;
    }
    memcpy(p_out + l_len, l_piece, l_n);
    l_len += l_n;
  }
  p_out[l_len] = '\0';
  return true;
}

namespace {

// The placeholder at p_path, once; false when none could be written.
bool start_junit(const char *p_path) {
  static int s_state = 0;  // 1: written, -1: failed
  if (s_state != 0) return s_state > 0;
  s_state = -1;
  copy_cut(g_path, sizeof g_path, p_path);
  read_timestamp();
  read_hostname();
  if (!getcwd(g_working_folder, sizeof g_working_folder)) g_working_folder[0] = '\0';
  read_process_words();
  const char *l_version = nullptr;
  const char *l_simulator = host_simulator(&l_version);
  copy_cut(g_simulator, sizeof g_simulator, l_simulator ? l_simulator : "unknown");
  copy_cut(g_simulator_version, sizeof g_simulator_version, l_version ? l_version : "unknown");
  read_command_line();
  signature_keep();
  signature_keep_lines();
  signals_watch();
  JunitPlace l_place = junit_write_placeholder(g_path, g_suite, g_test, g_timestamp, g_hostname);
  if (l_place == JunitPlace::kFailed) {
    count_usage_error("+mon_junit file not written");
    return false;
  }
  if (l_place == JunitPlace::kBeside) count_usage_error("+mon_junit path taken by another run");
  at_end_of_run(kEndCloseSinks, write_result_at_end_of_run);
  on_late_result(write_result_again);
  s_state = 1;
  return true;
}

}  // namespace

bool results_start_junit(const char *p_path) { return start_junit(p_path); }

bool results_set_junit(const char *p_path, const char *p_log_path) {
  g_has_log = p_log_path != nullptr;
  copy_cut(g_log_path, sizeof g_log_path, p_log_path);
  if (!start_junit(p_path)) return false;
  notice(kTagNotice, "JUnit result written to %s (+mon_junit)", junit_place_path(g_path));
  return true;
}

void results_set_junit_text(size_t p_bytes) { g_text_limit = p_bytes; }

// The start-up options pass. Every option is read once, here, in the order
// below, whatever the order of the command line: the sinks first (the log
// and the JSON-lines record), so that every notice after them reaches them,
// then the time and location texts, the report, the flush policy, the check
// of misspelt plusargs, the limits, the enables, the expected messages, the
// enables by scope, the waivers, the required counts, the failing warnings
// and the recorder.
// Each option that takes effect sends its notice of the unit "disp".
#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/enables.h"
#include "core/expect.h"
#include "core/flush.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/option_list.h"
#include "core/recorder.h"
#include "core/report.h"
#include "core/results.h"
#include "core/revision.h"
#include "core/scopes.h"
#include "core/signals.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/time_text.h"
#include "core/units.h"
#include "core/waivers.h"
#include "core/where.h"
#include "sinks/sinks.h"

namespace {

// KESTRANE_MONITOR_OPTIONS: plusargs for every run of a regression, read as
// if they stood on the command line before the simulator's own: an option
// that counts once is taken from the command line when it is there too, and
// the copies of an option that counts every copy are taken from both, the
// environment's first. Its words are kept for the run.
constexpr const char *kEnvOptions = "KESTRANE_MONITOR_OPTIONS";
constexpr size_t kMaxEnvWords = 64;
char *g_env_text = nullptr;
const char *g_env_words[kMaxEnvWords];  // each without its '+'
size_t g_nenv = 0;

const char *plusarg(const char *p_prefix);

// Whether the copy of a list option being read (each_plusarg) comes from
// KESTRANE_MONITOR_OPTIONS.
bool g_env_copy = false;

// What the sources of usage errors add for an option from
// KESTRANE_MONITOR_OPTIONS.
const char *env_note(bool p_from_env) { return p_from_env ? " in KESTRANE_MONITOR_OPTIONS" : ""; }

// Calls p_fn with a private copy of the value of every plusarg p_prefix
// (ending in '='), for the options that may be given several times: those of
// KESTRANE_MONITOR_OPTIONS first, then those of the command line in its
// order. Of a simulator without a command line, only its first counts.
void each_plusarg(const char *p_prefix, void (*p_fn)(char *p_value)) {
  char **l_argv = nullptr;
  int l_argc = host_command_line(&l_argv);
  size_t l_len = strlen(p_prefix);
  auto l_take = [&](const char *p_value) {
    char *l_copy = mon_strdup(p_value);
    if (!l_copy) {
      say_out_of_memory("to copy +%s", p_prefix);
      return;
    }
    p_fn(l_copy);
    free(l_copy);
  };
  g_env_copy = true;
  for (size_t i = 0; i < g_nenv; ++i) {
    if (strncmp(g_env_words[i], p_prefix, l_len) == 0) l_take(g_env_words[i] + l_len);
  }
  g_env_copy = false;
  if (l_argc <= 0 || !l_argv) {
    if (const char *l_value = mc_scan_plusargs(const_cast<char *>(p_prefix))) l_take(l_value);
    return;
  }
  for (int i = 0; i < l_argc; ++i) {
    const char *l_word = l_argv[i];
    if (l_word && l_word[0] == '+' && strncmp(l_word + 1, p_prefix, l_len) == 0) {
      l_take(l_word + 1 + l_len);
    }
  }
}

void release_environment_options() {
  free(g_env_text);
  g_env_text = nullptr;
  g_nenv = 0;
}

// The words are split once, silently, by whichever comes first of the start
// of the simulation and the start-up pass; the pass says what it left out.
// g_env_text then holds the words, each ended by a NUL, in g_env_len bytes.
bool g_env_read = false;
bool g_env_no_memory = false;
size_t g_env_len = 0;

void parse_environment_options() {
  if (g_env_read) return;
  g_env_read = true;
  const char *l_text = getenv(kEnvOptions);
  if (!l_text || !*l_text) return;
  g_env_len = strlen(l_text);
  g_env_text = mon_strdup(l_text);
  if (!g_env_text) {
    g_env_no_memory = true;
    return;
  }
  at_end_of_run(kEndRelease, release_environment_options);
  for (char *l_word = strtok(g_env_text, " \t\n"); l_word; l_word = strtok(nullptr, " \t\n")) {
    if (l_word[0] != '+' || !l_word[1]) continue;
    if (g_nenv == kMaxEnvWords) break;
    g_env_words[g_nenv++] = l_word + 1;
  }
}

void read_environment_options() {
  parse_environment_options();
  if (g_env_no_memory) {
    say_out_of_memory("to copy %s", kEnvOptions);
    return;
  }
  size_t l_plusargs = 0;
  // The blanks before a word stay in the text; a NUL ends each word.
  for (size_t l_at = 0; g_env_text && l_at < g_env_len;) {
    l_at += strspn(g_env_text + l_at, " \t\n");
    const char *l_word = g_env_text + l_at;
    l_at += strlen(l_word) + 1;
    if (!*l_word) continue;
    if (l_word[0] != '+' || !l_word[1]) {
      out_printf("ERROR(%s): \"%s\" is not a plusarg; it is left out\n", kEnvOptions, l_word);
      count_usage_error("word of KESTRANE_MONITOR_OPTIONS not a plusarg");
    } else if (l_plusargs++ == kMaxEnvWords) {
      out_printf("ERROR(%s): more than %d plusargs; \"%s\" and the rest are left out\n",
                 kEnvOptions, static_cast<int>(kMaxEnvWords), l_word);
      count_usage_error("word of KESTRANE_MONITOR_OPTIONS not a plusarg");
      break;
    }
  }
}

// Says which options came from the environment, and which of them the
// command line overrides.
void environment_notices() {
  if (g_nenv == 0) return;
  notice(kTagNotice, "Options from %s, read before the command line's: %s", kEnvOptions,
         getenv(kEnvOptions));
  for (size_t i = 0; i < g_nenv; ++i) {
    if (option_counts_every_copy(g_env_words[i])) continue;  // both copies count
    // The option's name, with its '=' when it has one, as it is looked up.
    char l_key[128];
    size_t l_len = strcspn(g_env_words[i], "=");
    if (g_env_words[i][l_len] == '=') ++l_len;
    if (l_len >= sizeof l_key) continue;
    memcpy(l_key, g_env_words[i], l_len);
    l_key[l_len] = '\0';
    if (mc_scan_plusargs(l_key)) {
      notice(kTagNotice, "+%s of %s is overridden by the command line", g_env_words[i],
             kEnvOptions);
    }
  }
}

const char *plusarg(const char *p_prefix) {
  if (const char *l_text = mc_scan_plusargs(const_cast<char *>(p_prefix))) return l_text;
  size_t l_len = strlen(p_prefix);
  for (size_t i = 0; i < g_nenv; ++i) {
    if (strncmp(g_env_words[i], p_prefix, l_len) == 0) return g_env_words[i] + l_len;
  }
  return nullptr;
}

// Whether plusarg(p_prefix) comes from KESTRANE_MONITOR_OPTIONS.
bool from_environment(const char *p_prefix) {
  return !mc_scan_plusargs(const_cast<char *>(p_prefix)) && plusarg(p_prefix);
}

// The paths of the result files, with {test}, {suite}, {seed} and {pid}
// replaced.
constexpr size_t kPathSize = 4096;
char g_log_path[kPathSize];
char g_jsonl_path[kPathSize];
char g_junit_path[kPathSize];

// p_text expanded into p_out, or NULL after a line that says it does not fit
// (a usage error).
const char *expanded(const char *p_text, char (&p_out)[kPathSize], const char *p_option) {
  if (!p_text) return nullptr;
  if (results_expand_path(p_text, p_out, kPathSize)) return p_out;
  out_printf("ERROR(%s): the path \"%s\" is too long once expanded\n", p_option + 1, p_text);
  count_usage_error("result path too long");
  return nullptr;
}

// The names of the run, once: at the start of the simulation or in the pass.
void read_run_names() {
  static bool s_read = false;
  if (s_read) return;
  s_read = true;
  // The seed: the monitor's own option, else the first of the common seed
  // plusargs.
  static const char *const kSeeds[] = {"mon_seed=", "seed=", "random_seed=", "ntb_random_seed=",
                                        "verilator+seed+"};
  const char *l_seed = nullptr;
  for (const char *l_name : kSeeds) {
    if (!l_seed) l_seed = plusarg(l_name);
  }
  results_set_names(plusarg("mon_suite="), plusarg("mon_test="), l_seed);
}

// +mon_junit's path expanded, once; NULL after the line that says it does
// not fit.
const char *junit_path(const char *p_text) {
  static int s_state = 0;  // 1: expanded, -1: too long
  if (s_state == 0) s_state = expanded(p_text, g_junit_path, "+mon_junit") ? 1 : -1;
  return s_state > 0 ? g_junit_path : nullptr;
}

// The value of +mon_color that is no colour mode, for the pass to report;
// NULL when there is none.
const char *g_bad_color = nullptr;

// How +mon_color asks standard output to be coloured; never without it.
SinkColor color_choice() {
  const char *l_text = plusarg("mon_color=");
  if (!l_text || strcmp(l_text, "never") == 0) return SinkColor::kNever;
  if (strcmp(l_text, "always") == 0) return SinkColor::kAlways;
  if (strcmp(l_text, "auto") == 0) return SinkColor::kAuto;
  g_bad_color = l_text;
  return SinkColor::kNever;
}

// The sinks (+mon_log, +mon_jsonl, +mon_color), opened once: at the start of
// the simulation or in the pass. A result file that cannot be written fails
// the run rather than losing its result silently; the sink said why.
void open_sink_files() {
  static bool s_opened = false;
  if (s_opened) return;
  s_opened = true;
  const char *l_log_path = expanded(plusarg("mon_log="), g_log_path, "+mon_log");
  const char *l_jsonl_path = expanded(plusarg("mon_jsonl="), g_jsonl_path, "+mon_jsonl");
  sinks_use(mon_realloc, report_sink_failed);
  sinks_open(SinkChoice{l_log_path, l_jsonl_path, color_choice()});
  if (l_log_path && !sink_log_on()) count_usage_error("+mon_log file not opened");
  if (l_jsonl_path && !sink_jsonl_on()) count_usage_error("+mon_jsonl file not opened");
}

// The names of the run, then +mon_log, +mon_jsonl and +mon_color, then
// +mon_time and +mon_where, and the notices of the sinks.
void read_sink_and_text_options() {
  read_run_names();
  open_sink_files();
  // The rows per unit of the report must count the notices from here on.
  if (plusarg("mon_summary")) stats_keep_units();
  environment_notices();
  // A misspelt name or a missing '=' is reported by the check of the plusargs.
  if (const char *l_text = plusarg("mon_time=")) {
    TimeChoice l_choice{};
    if (!time_choice_parse(l_text, &l_choice)) {
      notice(kTagNotice,
             "Invalid time unit request \"+mon_time=%s\": give +mon_time=UNIT or "
             "+mon_time=UNIT,DIGITS with UNIT s, ms, us, ns, ps or fs and DIGITS 0 to 6; "
             "times stay in ticks",
             l_text);
      count_usage_error("+mon_time value not read");
    } else {
      time_text_show(l_choice);
      if (l_choice.digits > 0) {
        notice(kTagNotice, "Detected time unit request. Times shown in %s with %d decimal%s",
               l_choice.name, l_choice.digits, l_choice.digits == 1 ? "" : "s");
      } else {
        notice(kTagNotice, "Detected time unit request. Times shown in %s", l_choice.name);
      }
      // A precision of 1 s is Icarus's default for a design without
      // `timescale, whose delays its author may have meant in ns.
      char l_tick[kTimeTextSize];
      if (host_time_precision() == 0 &&
          format_time_in_unit(l_tick, 1, 0, l_choice.power, l_choice.digits, l_choice.name)) {
        notice(kTagNotice, "No `timescale in the design: its delays count in s, #1 is %s", l_tick);
      }
    }
  }
  if (plusarg("mon_where")) {
    where_show_in_tag_string();
    notice(kTagNotice, "Detected call location request. Messages of $dispmon and $writemon "
                       "show FILE:LINE of the call");
  }
  if (sink_log_on()) notice(kTagNotice, "Detected log file request. Output copied to %s", g_log_path);
  if (sink_jsonl_on()) {
    signature_keep();
    notice(kTagNotice, "Detected JSON record request. One record per message written to %s",
           g_jsonl_path);
  }
  if (g_bad_color) {
    notice(kTagNotice,
           "Unknown colour mode \"+mon_color=%s\" - give auto, always or never; standard output "
           "not coloured",
           g_bad_color);
    count_usage_error("+mon_color value not read");
  } else if (sink_color_on()) {
    notice(kTagNotice, "Detected colour request. Warnings and errors coloured on standard output "
                       "(+mon_color=%s)",
           plusarg("mon_color="));
  }
}

// The revision under test (+mon_revision=TEXT, else GIT_COMMIT) and the size
// of a failure's text in the JUnit result (+mon_junit_text=BYTES).
void read_result_text_options() {
  if (const char *l_text = plusarg("mon_revision=")) {
    set_run_revision(l_text);
    notice(kTagNotice, "Revision \"%s\" written into the results (+mon_revision)",
           run_revision() ? run_revision() : "");
  } else {
    set_run_revision(getenv("GIT_COMMIT"));
  }
  if (const char *l_text = plusarg("mon_junit_text=")) {
    DecimalText l_read = read_decimal(l_text, false);
    if (!l_read.ok || l_read.negative || l_read.overflow || *l_read.end ||
        l_read.magnitude < kJunitTextMin || l_read.magnitude > kJunitTextMax) {
      notice(kTagNotice,
             "Invalid size \"+mon_junit_text=%s\": give a number of bytes from %zu to %zu; "
             "a failure's text in the JUnit result stays at most %zu bytes",
             l_text, kJunitTextMin, kJunitTextMax, kJunitTextDefault);
      count_usage_error("+mon_junit_text value not read");
    } else {
      results_set_junit_text(static_cast<size_t>(l_read.magnitude));
      notice(kTagNotice, "A failure's text in the JUnit result at most %zu bytes (+mon_junit_text)",
             static_cast<size_t>(l_read.magnitude));
    }
  }
}

void read_report_options() {
  if (plusarg("mon_summary")) {
    report_set_summary();
    notice(kTagNotice, "End-of-run report on (+mon_summary)");
  }
  if (plusarg("mon_exit_status")) {
    report_set_exit_status();
    notice(kTagNotice, "Exit status 1 for a failed run (+mon_exit_status)");
  }
  if (plusarg("mon_usage_apart")) {
    usage_set_apart();
    notice(kTagNotice, "The monitor's own warnings and errors counted as usage errors only "
                       "(+mon_usage_apart)");
  }
  // The report names the configured units that sent no message: every
  // message is looked at from here on.
  if (report_wanted()) g_message_rules = true;
  if (const char *l_text = plusarg("mon_junit=")) {
    if (const char *l_path = junit_path(l_text)) {
      results_set_junit(l_path, sink_log_on() ? g_log_path : nullptr);
    }
  }
  read_result_text_options();
}

void read_flush_option() {
  const char *l_text = plusarg("mon_flush=");
  if (!l_text || strcmp(l_text, "message") == 0) return;
  if (strcmp(l_text, "step") != 0) {
    notice(kTagNotice,
           "Unknown flush mode \"+mon_flush=%s\" - standard output flushed after every message",
           l_text);
    count_usage_error("+mon_flush value not read");
  } else if (!flush_per_time_step()) {
    notice(kTagNotice,
           "+mon_flush=step needs callbacks at the end of each time step and of the "
           "simulation - standard output flushed after every message");
  } else {
    notice(kTagNotice,
           "Detected +mon_flush=step. Standard output flushed at the end of every time step");
  }
}

// +mon_recorder=N[,BYTES[,all]]: the rings of suppressed messages.
void read_recorder_option() {
  const char *l_text = plusarg("mon_recorder=");
  if (!l_text) return;
  RecorderChoice l_choice{};
  if (!recorder_choice_parse(l_text, &l_choice)) {
    notice(kTagNotice,
           "Invalid recorder request \"+mon_recorder=%s\": give +mon_recorder=N, N,BYTES or "
           "N,BYTES,all with N 1 to 100000 - no messages recorded",
           l_text);
    count_usage_error("+mon_recorder value not read");
    return;
  }
  recorder_start(l_choice);
  if (l_choice.bytes) {
    notice(kTagNotice,
           "Detected recorder request. Each unit keeps its last %u suppressed messages, "
           "%llu bytes in all%s",
           static_cast<unsigned>(l_choice.depth), static_cast<unsigned long long>(l_choice.bytes),
           l_choice.all ? "; an error shows every unit's" : "");
  } else {
    notice(kTagNotice, "Detected recorder request. Each unit keeps its last %u suppressed messages",
           static_cast<unsigned>(l_choice.depth));
  }
}

// +maxerror=N or +maxerrorN (p_with_eq, then p_bare), and the same for
// warnings; "none" for no limit, p_kind "error" or "warning".
void read_limit_option(const char *p_with_eq, const char *p_bare, int32_t *p_limit,
                       int32_t p_default, const char *p_notice, const char *p_kind) {
  const char *l_text = plusarg(p_with_eq);
  if (l_text && strcasecmp(l_text, "none") == 0) {
    *p_limit = kNoLimit;
    notice(kTagNotice, "No %s limit (+%snone)", p_kind, p_with_eq);
    return;
  }
  if (!l_text) l_text = plusarg(p_bare);
  int32_t l_limit = l_text ? read_limit(l_text) : 0;
  if (l_limit == 0) {
    notice(kTagNotice, "%s", p_notice);
    // A 0 given is no number of its own; say how no limit is asked for.
    if (l_text && read_decimal(l_text[0] == '=' ? l_text + 1 : l_text, true).ok) {
      notice(kTagNotice, "For no %s limit give +%snone", p_kind, p_with_eq);
    }
    l_limit = p_default;
  }
  *p_limit = l_limit;
}

void read_enable_options() {
  if (plusarg("debug_all")) {
    notice(kTagNotice, "Detected global debug mode request. Setting all units");
    change_enables("all", 1, 1);
  }
  if (plusarg("info_all")) {
    notice(kTagNotice, "Detected global info mode request. Setting all units");
    change_enables("all", 20, 1);
  }
  if (const char *l_text = plusarg("mon+")) {
    if (char *l_spec = copy_spec(l_text)) {
      notice(kTagNotice, "Scanned Monitors specification: %s", l_spec);
      char l_origin[64];
      snprintf(l_origin, sizeof l_origin, "+mon+%s", env_note(from_environment("mon+")));
      scan_n_chdispmon(l_spec, l_origin);
      free(l_spec);
    }
  }
  if (plusarg("quiet") && !plusarg("noquiet")) {
    notice(kTagNotice, "Detected global quiet mode request.");
    change_enables("all", 49, 1);
    change_enables("all", 30, 0);
  }
}

// +mon_expect=unit:tag:count[:text],... : each item as $dispmon_expect.
void read_expect_option() {
  const char *l_text = plusarg("mon_expect=");
  if (!l_text) return;
  char *l_spec = mon_strdup(l_text);
  if (!l_spec) {
    say_out_of_memory("to copy +mon_expect");
    return;
  }
  notice(kTagNotice, "Scanned expected messages: %s", l_spec);
  for (char *l_pos = l_spec; *l_pos;) {
    char *l_item = l_pos;
    char *l_comma = strchr(l_item, ',');
    l_pos = l_comma ? l_comma + 1 : l_item + strlen(l_item);
    if (l_comma) *l_comma = '\0';
    if (!*l_item) continue;
    const char *l_unit = nullptr;
    const char *l_expected_text = nullptr;
    int l_tag = 0;
    int l_count = 0;
    // The item as written, for its usage errors: reading it cuts it.
    char l_source[160];
    snprintf(l_source, sizeof l_source, "item \"%.64s%s\" of +mon_expect%s", l_item,
             strlen(l_item) > 64 ? "..." : "", env_note(from_environment("mon_expect=")));
    UsageSource l_from(l_source);
    if (!expect_parse_item(l_item, &l_unit, &l_tag, &l_count, &l_expected_text)) {
      own_report(kTagWarning, "+mon_expect item not read", "Format incorrect in +mon_expect item \"%s\" - ignored", l_item);
    } else if (expect_args_valid(l_unit, l_tag, l_count)) {
      expect_add(l_unit, l_tag, l_count, l_expected_text);
    }
  }
  free(l_spec);
}

// +mon_scope=PATTERN:SPEC: the items of SPEC for the instances matching
// PATTERN, which ends at the last ':'.
void read_scope_option(char *p_value) {
  char *l_colon = strrchr(p_value, ':');
  if (!l_colon || l_colon == p_value || !l_colon[1]) {
    own_report(kTagWarning, "+mon_scope value not read",
               "Format incorrect in +mon_scope=%s - give +mon_scope=PATTERN:SPEC - ignored",
               p_value);
    return;
  }
  *l_colon = '\0';
  notice(kTagNotice, "Scanned monitor spec for scope \"%s\": %s", p_value, l_colon + 1);
  char l_origin[160];
  snprintf(l_origin, sizeof l_origin, "+mon_scope=%.64s%s", p_value, env_note(g_env_copy));
  scan_spec_in_scope(l_colon + 1, p_value, l_origin);
}

// Says what a waiver takes, for +mon_waive and $dispmon_waive alike.
void waiver_notice(const char *p_unit, int p_tag, const char *p_text, const char *p_pattern) {
  notice(kTagNotice, "Waiving unit \"%s\" tag %d messages%s%s%s%s%s%s", p_unit, p_tag,
         p_text ? " containing \"" : "", p_text ? p_text : "", p_text ? "\"" : "",
         p_pattern ? " in scope \"" : "", p_pattern ? p_pattern : "", p_pattern ? "\"" : "");
}

// +mon_waive=UNIT:TAG[:TEXT][@PATTERN]
void read_waive_option(char *p_value) {
  char *l_shown = mon_strdup(p_value);
  const char *l_unit = nullptr;
  const char *l_text = nullptr;
  const char *l_pattern = nullptr;
  int l_tag = 0;
  if (!waiver_parse(p_value, &l_unit, &l_tag, &l_text, &l_pattern)) {
    own_report(kTagWarning, "+mon_waive value not read",
               "Format incorrect in +mon_waive=%s - give +mon_waive=UNIT:TAG[:TEXT][@PATTERN] - "
               "ignored",
               l_shown ? l_shown : "");
  } else {
    char l_source[160];
    snprintf(l_source, sizeof l_source, "+mon_waive=%.64s%s", l_shown ? l_shown : "",
             env_note(g_env_copy));
    UsageSource l_from(l_source);
    add_waiver(l_unit, l_tag, l_text, l_pattern, "mon_waive");
  }
  free(l_shown);
}

// +mon_require=UNIT[:TAG]:N
void read_require_option(char *p_value) {
  char *l_shown = mon_strdup(p_value);
  const char *l_unit = nullptr;
  int l_tag = -1;
  int l_count = 0;
  if (!require_parse(p_value, &l_unit, &l_tag, &l_count)) {
    // A requirement dropped would let a run pass that it was meant to fail.
    own_report(kTagWarning, "+mon_require value not read",
               "Format incorrect in +mon_require=%s - give +mon_require=UNIT[:TAG]:N - ignored",
               l_shown ? l_shown : "");
  } else {
    char l_source[160];
    snprintf(l_source, sizeof l_source, "+mon_require=%.64s%s", l_shown ? l_shown : "",
             env_note(g_env_copy));
    UsageSource l_from(l_source);
    add_requirement(l_unit, l_tag, l_count, "mon_require");
  }
  free(l_shown);
}

void read_fail_on_warning_option() {
  if (plusarg("mon_fail_on_warning")) {
    report_set_fail_on_warning();
    notice(kTagNotice, "A counted warning fails the run (+mon_fail_on_warning)");
  }
}

// In the order of the guide's table of options, which is the order of their
// notices.
void parse_dispmon_plusargs() {
  read_environment_options();
  read_sink_and_text_options();
  read_report_options();
  read_flush_option();
  check_plusarg_mistakes();
  read_limit_option("maxerror=", "maxerror", &ms.max_errors, 1,
                    "Can't find valid +maxerror arg, setting to 1", "error");
  read_limit_option("maxwarning=", "maxwarning", &ms.max_warnings, 5,
                    "Can't find valid +maxwarning arg, setting to 5", "warning");
  read_enable_options();
  read_expect_option();
  each_plusarg("mon_scope=", read_scope_option);
  each_plusarg("mon_waive=", read_waive_option);
  each_plusarg("mon_require=", read_require_option);
  read_fail_on_warning_option();
  read_recorder_option();
}

}  // namespace

// The start of the simulation, while no need built the unit table yet (a
// compile-time report builds it before): what must act from the start of the
// run is set up now and silently, for a run that never calls the monitor, or
// that hangs or is killed before its first call. The run's names are read,
// the log and the record are opened, and the placeholder of +mon_junit is
// written; when an option asks for work at the end (+mon_summary,
// +mon_exit_status, +mon_junit), the signals are watched and the start-up
// pass is put in front of the end-of-run work. The pass itself, with its
// notices, comes at the first need, as it always did, or at the end of the
// run.
void startup_at_start_of_simulation() {
  static bool s_started = false;
  if (ms.unit_tbl || s_started) return;
  s_started = true;
  UsageOfOptions l_options;
  parse_environment_options();
  read_run_names();
  open_sink_files();
  bool l_at_end = plusarg("mon_summary") || plusarg("mon_exit_status");
  if (const char *l_text = plusarg("mon_junit=")) {
    l_at_end = true;
    if (const char *l_path = junit_path(l_text)) results_start_junit(l_path);
  }
  if (!l_at_end) return;
  signals_watch();
  at_end_of_run(kEndStartUp, ensure_unit_table);
}

void init_unit_tbl() {
  units_create_table();
  if (!ms.unit_tbl) return;
  UsageOfOptions l_options;
  parse_dispmon_plusargs();
}

void ensure_unit_table() {
  if (!ms.unit_tbl) init_unit_tbl();
}

void add_waiver(const char *p_unit, int p_tag, const char *p_text, const char *p_pattern,
                const char *p_who) {
  if (!waiver_args_valid(p_who, p_unit, p_tag)) return;
  ensure_unit_table();
  if (p_text && !*p_text) p_text = nullptr;
  if (p_pattern && !*p_pattern) p_pattern = nullptr;
  if (waiver_add(p_unit, p_tag, p_text, p_pattern)) waiver_notice(p_unit, p_tag, p_text, p_pattern);
}

void add_requirement(const char *p_unit, int p_tag, int p_count, const char *p_who) {
  if (!require_args_valid(p_who, p_unit, p_tag, p_count)) return;
  ensure_unit_table();
  const Requirement *l_required = require_add(p_unit, p_tag, p_count);
  if (!l_required) return;
  // The number in force, which an earlier requirement may have set higher.
  long long l_needed = l_required->needed;
  const char *l_messages = l_needed == 1 ? "message" : "messages";
  if (p_tag < 0) {
    notice(kTagNotice, "Requiring %lld %s of unit \"%s\"", l_needed, l_messages, p_unit);
  } else {
    notice(kTagNotice, "Requiring %lld %s of unit \"%s\" tag %d", l_needed, l_messages, p_unit,
           p_tag);
  }
}

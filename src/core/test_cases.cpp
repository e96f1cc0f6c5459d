/*
 * Keeps a list of test results and turns the run's running totals into figures for each test.
 * test_begin closes a test still open, takes the next slot, notes the totals in g_bases and points
 * the limits, expectations, waivers and signature code at the new test. close_open_test, reached
 * from test_begin, test_end and tests_close_at_end, subtracts those bases, decides the verdict,
 * picks a signature and undoes the set-up. test_snapshot does similar sums on a copy while the
 * test is still open. g_open points into g_tests, and g_bases and g_limits describe the test it
 * points to.
 */
#include "core/test_cases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/expect.h"
#include "core/lifecycle.h"
#include "core/limits.h"
#include "core/messages.h"
#include "core/signals.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/units.h"
#include "core/usage.h"
#include "core/verdict.h"
#include "core/waivers.h"
#include "core/host.h"
#include "sinks/sinks.h"
#include "sinks/utf8.h"

namespace {

TestResult *g_tests = nullptr;
size_t g_ntests = 0;
size_t g_size = 0;
// Raised only in close_open_test, so a test in progress is not counted yet.
uint64_t g_failed = 0;
void (*g_on_limit)(void *) = nullptr;
void *g_on_limit_data = nullptr;

// What the test in progress began with.
struct Bases {
  int32_t errors, warnings;
  uint64_t muted, usage;
  int simulator_errors;
  const char *signal;
  std::chrono::steady_clock::time_point start;
};
Bases g_bases{};
// The limits code gets the address of this in test_begin; reached and ended are read back from it
// when the test is counted and closed.
LimitScope g_limits{};
TestResult *g_open = nullptr;

uint64_t muted_now() {
  const MessageCounts &l_totals = stats_totals();
  return l_totals.dropped_errors[kDroppedByLimit] + l_totals.dropped_errors[kDroppedOtherwise];
}

void copy_cut(char *p_out, size_t p_size, const char *p_text) {
  size_t l_len = p_text ? strlen(p_text) : 0;
  l_len = utf8_cut(p_text, l_len, p_size - 1);
  // A NULL p_text has length 0 and must not reach memcpy.
  if (l_len) memcpy(p_out, p_text, l_len);
  p_out[l_len] = '\0';
}

bool name_taken(const char *p_suite, const char *p_name) {
  for (size_t i = 0; i < g_ntests; ++i) {
    if (strcmp(g_tests[i].suite, p_suite) == 0 && strcmp(g_tests[i].name, p_name) == 0) return true;
  }
  return false;
}

// p_name, or with " (N)" after it when the suite has a test of that name.
void unique_name(const char *p_suite, const char *p_name, char *p_out) {
  // Holding back 16 bytes leaves room for the suffix: at most 239 bytes of name, 13 for "
  // (4294967295)" and the final zero come to 253 of 256.
  copy_cut(p_out, kTestNameSize - 16, p_name);
  if (!name_taken(p_suite, p_out)) return;
  char l_base[kTestNameSize];
  memcpy(l_base, p_out, strlen(p_out) + 1);
  // A second "a" becomes "a (2)", a third "a (3)". The loop ends at the latest when n wraps round
  // to 0.
  for (unsigned n = 2; n != 0; ++n) {
    snprintf(p_out, kTestNameSize, "%.*s (%u)", static_cast<int>(kTestNameSize - 16), l_base, n);
    if (!name_taken(p_suite, p_out)) return;
  }
}

// The test's counts now, from its bases.
void count_into(TestResult &p_test) {
  // With 5 errors in the run when the test began and 7 now, the test has 2.
  p_test.errors = ms.global_errors - g_bases.errors;
  p_test.warnings = ms.global_warnings - g_bases.warnings;
  p_test.muted = muted_now() - g_bases.muted;
  p_test.usage = usage_errors() - g_bases.usage;
  p_test.simulator_errors = host_simulator_errors() - g_bases.simulator_errors;
  p_test.limit = g_limits.reached;
}

VerdictInputs inputs_of(const TestResult &p_test) {
  VerdictInputs l_in{};
  l_in.errors = p_test.errors;
  l_in.muted = p_test.muted;
  l_in.usage = p_test.usage;
  l_in.simulator_errors = p_test.simulator_errors;
  // The two limit outcomes exclude each other: a limit was reached and the test goes on, or the
  // monitor ended it. Both need p_test.open, so the verdict has to be asked for before open is
  // cleared.
  l_in.finish_pending = p_test.limit != 0 && !g_limits.ended && p_test.open;
  l_in.ended_by_monitor = p_test.open && g_limits.ended;
  l_in.missing = p_test.missing;
  l_in.warnings = p_test.warnings;
  l_in.fail_on_warning = verdict_fails_on_warning();
  l_in.requirements_of = p_test.serial;
  return l_in;
}

// The failing event of a failed test that has none of its own moment: a
// missing expectation, else its first reason.
void late_signature(TestResult &p_test, const Expectation *p_missing) {
  if (p_test.has_signature || !p_test.verdict.failed) return;
  if (p_missing) {
    signature_make(&p_test.signature, "MISSING", p_missing->unit->unit, nullptr, 0,
                   p_missing->text ? p_missing->text : "(any)");
  } else {
    const char *l_text = p_test.verdict.nreasons > 0 ? p_test.verdict.reasons[0] : "failed";
    signature_make(&p_test.signature, "RESULT", nullptr, nullptr, 0, l_text);
  }
  p_test.has_signature = true;
}

// The first expectation of p_serial that is still open.
const Expectation *first_missing(uint32_t p_serial) {
  for (size_t i = 0; i < expect_count(); ++i) {
    const Expectation *e = expect_at(i);
    if (e->test == p_serial && e->seen < e->declared) return e;
  }
  return nullptr;
}

void close_open_test(const char *p_extra_reason) {
  TestResult &t = *g_open;
  count_into(t);
  // Its text is copied when the signature is made, before the close.
  const Expectation *l_missing = first_missing(t.serial);
  RunSignature l_missing_signature{};
  bool l_has_missing = l_missing != nullptr;
  if (l_missing) {
    signature_make(&l_missing_signature, "MISSING", l_missing->unit->unit, nullptr, 0,
                   l_missing->text ? l_missing->text : "(any)");
  }
  t.missing = expect_close_test(t.serial);
  if (g_limits.ended) t.limit = g_limits.reached;
  bool l_ended = g_limits.ended;
  VerdictInputs l_in = inputs_of(t);
  l_in.finish_pending = t.limit != 0 && !l_ended;
  l_in.ended_by_monitor = l_ended;
  const char *l_signal = signal_received();
  // A signal that had already arrived when the test began is the one kept in g_bases, and is not
  // held against this test.
  if (l_signal && l_signal != g_bases.signal) l_in.signal = l_signal;
  t.verdict = verdict_of(l_in);
  if (p_extra_reason) {
    // The test fails even when the reasons are full and the text of this one is dropped.
    t.verdict.failed = true;
    if (t.verdict.nreasons < kMaxVerdictReasons) {
      snprintf(t.verdict.reasons[t.verdict.nreasons++], kVerdictReasonSize, "%s", p_extra_reason);
    }
  }
  // The signature comes from the first source that has one: the event noted during the test, then
  // the missing expectation, then the first reason of the verdict. A test that passed keeps none.
  if (const RunSignature *l_sig = test_signature()) {
    t.signature = *l_sig;
    t.has_signature = t.verdict.failed;
  }
  if (!t.has_signature && t.verdict.failed && l_has_missing) {
    t.signature = l_missing_signature;
    t.has_signature = true;
  }
  late_signature(t, nullptr);
  t.end_ticks = host_time_ticks();
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_bases.start).count();
  t.open = false;
  if (t.verdict.failed) ++g_failed;
  waivers_close_test(t.serial);
  // Serials start at 1, so 0 stands for no test here and in expect_in_test.
  waivers_in_test(0);
  expect_in_test(0);
  signature_test_end();
  limits_enter_test(nullptr);
  limits_restart();
  g_open = nullptr;
  filter_changed();
  char l_result[kMaxVerdictReasons * kVerdictReasonSize + 16];
  verdict_text(t.verdict, l_result, sizeof l_result, true);
  // Sent last, once the test is detached, so that the notice is not handled as a message of the
  // test it reports on.
  notice(kTagNotice, "Test %s: %s", t.name, l_result);
}

bool make_room() {
  if (mon_room_for_one(g_tests, g_ntests, g_size, 16)) return true;
  out_printf("ERROR(%s): Not enough memory to record a test\n", modulename);
  return false;
}

}  // namespace

void test_begin(const char *p_suite, const char *p_name) {
  // Closing comes before make_room, so g_open is not held while the array may grow. If there is no
  // room, no test is open afterwards and test_end gives -1.
  if (g_open) close_open_test(nullptr);
  if (!make_room()) return;
  TestResult &t = g_tests[g_ntests];
  memset(static_cast<void *>(&t), 0, sizeof t);
  copy_cut(t.suite, sizeof t.suite, p_suite);
  // Declared outside the if because p_name may point to it until unique_name has copied the name.
  char l_default[32];
  if (!p_name || !*p_name) {
    snprintf(l_default, sizeof l_default, "test %zu", g_ntests + 1);
    p_name = l_default;
  }
  // Must run before g_ntests is raised, or name_taken would compare the new name with its own
  // slot.
  unique_name(t.suite, p_name, t.name);
  t.open = true;
  t.serial = static_cast<uint32_t>(g_ntests + 1);
  t.start_ticks = host_time_ticks();
  ++g_ntests;
  g_open = &t;
  // A pending finish of the run before belongs to what came before: the
  // test starts with its limits open.
  limits_restart();
  // Taken only after the previous test is closed, so whatever its closing added to the totals
  // stays out of this one.
  g_bases = Bases{ms.global_errors, ms.global_warnings, muted_now(), usage_errors(),
                  host_simulator_errors(), signal_received(), std::chrono::steady_clock::now()};
  g_limits = LimitScope{t.name, 0, false, g_on_limit, g_on_limit_data};
  limits_enter_test(&g_limits);
  expect_in_test(t.serial);
  waivers_in_test(t.serial);
  signature_test_begin();
  filter_changed();
  // The end of a run inside a test ends the test.
  at_end_of_run(kEndReport, tests_close_at_end);
}

int test_end() {
  if (!g_open) return -1;
  // Kept because close_open_test clears g_open; the slot itself stays in place and holds the
  // verdict.
  TestResult *l_test = g_open;
  close_open_test(nullptr);
  return l_test->verdict.failed ? 1 : 0;
}

void tests_close_at_end() {
  if (g_open) close_open_test("the run ended in the test");
}

const TestResult *test_latest() { return g_ntests ? &g_tests[g_ntests - 1] : nullptr; }

TestResult test_snapshot(const TestResult &p_test) {
  if (!p_test.open) return p_test;
  TestResult l_now = p_test;
  count_into(l_now);
  for (size_t i = 0; i < expect_count(); ++i) {
    const Expectation *e = expect_at(i);
    // The copy starts with missing at 0, as the field is first set on closing. An expectation
    // declared 3 times and seen once adds 2.
    if (e->test == p_test.serial) l_now.missing += e->declared - e->seen;
  }
  l_now.verdict = verdict_of(inputs_of(l_now));
  if (const RunSignature *l_sig = test_signature()) {
    l_now.signature = *l_sig;
    l_now.has_signature = true;
  }
  return l_now;
}

size_t test_count() { return g_ntests; }

// p_index must be below test_count(), as it is not checked. Do not hold the pointer across
// test_begin, where the array may grow.
const TestResult *test_at(size_t p_index) { return &g_tests[p_index]; }

uint64_t tests_failed() { return g_failed; }

void tests_on_limit(void (*p_fn)(void *), void *p_data) {
  g_on_limit = p_fn;
  g_on_limit_data = p_data;
  // Also set in the live scope, so that a test already in progress uses the new callback; the
  // globals serve the tests begun later.
  g_limits.on_limit = p_fn;
  g_limits.data = p_data;
}

// Messages with an origin of their own, the enables epoch, tests inside one
// run ($kestrane_test_begin, $kestrane_test_end and their C functions), and
// the read of the counts, the verdict and the signature so far.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <veriuser.h>

#include "core/args.h"
#include "core/expect.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/origin.h"
#include "core/report.h"
#include "core/signature.h"
#include "core/startup.h"
#include "core/stats.h"
#include "core/test_cases.h"
#include "core/units.h"
#include "core/usage.h"
#include "core/verdict.h"
#include "entry/entry.h"
#include "core/host.h"
#include "kestrane/monitor.h"
#include "sinks/sinks.h"

namespace {

// p_text through the direct calls' road as it is.
void send_as_is(const char *p_unit, int p_tag, const char *p_format, ...)
    __attribute__((format(printf, 3, 4)));
void send_as_is(const char *p_unit, int p_tag, const char *p_format, ...) {
  va_list l_args;
  va_start(l_args, p_format);
  send_formatted(1, p_unit, p_tag, p_format, l_args);
  va_end(l_args);
}

// "HASH TYPE [UNIT] [FILE:LINE] TEXT", the signature's line.
void signature_line_of(const RunSignature &s, char *p_out, size_t p_size) {
  // Each optional field brings its own leading blank, so an empty one leaves no double space: hash
  // "H", type "T", no unit, site "a.v:3" and text "x" give "H T a.v:3 x". A line longer than
  // p_size - 1 is cut and still terminated.
  snprintf(p_out, p_size, "%s %s%s%s%s%s%s%s", s.hash, s.type, s.unit[0] ? " " : "", s.unit,
           s.site[0] ? " " : "", s.site, s.text[0] ? " " : "", s.text);
}

// Holds a 64-bit count at the int maximum instead of letting it wrap: 0x80000000 comes out as
// 2147483647, not as a negative number.
int clamp(uint64_t p_count) { return p_count > 0x7fffffff ? 0x7fffffff : static_cast<int>(p_count); }

// NULL is stored as an empty string, and a text that does not fit is cut with its terminator kept.
void copy_text_into(char *p_out, size_t p_size, const char *p_text) {
  snprintf(p_out, p_size, "%s", p_text ? p_text : "");
}

}  // namespace

int entry::cDispmonAt(const char *p_unit, int p_tag, const char *p_file, int p_line,
                      const char *p_instance, const char *p_text) noexcept {
  ensure_unit_table();
  if (!p_unit) {
    usage_line("unit not readable", "ERROR(cDispmonAt): unit name is not readable");
    return 0;
  }
  if (!p_text) {
    usage_line("text not readable", "ERROR(cDispmonAt): text is not readable");
    return 0;
  }
  // A named object, so the origin lasts until the function returns; an unnamed temporary would be
  // destroyed before the send below.
  MessageOrigin l_origin(p_instance, p_file, p_line);
  // The text goes in as an argument of "%s", so a '%' inside it is printed and not taken as a
  // conversion.
  send_as_is(p_unit, p_tag, "%s", p_text);
  return 0;
}

int entry::cDispmonWantedAt(const char *p_unit, int p_tag, const char *p_instance) noexcept {
  MessageOrigin l_origin(p_instance, nullptr, 0);
  return entry::cDispmonWanted(p_unit, p_tag);
}

// Hands out the address and not the value, so a caller can watch for a change without another
// call; volatile makes each look a real read.
const volatile unsigned int *entry::kestrane_enables_epoch() noexcept {
  static_assert(sizeof g_filter_generation == sizeof(unsigned int), "the epoch is one word");
  return reinterpret_cast<const volatile unsigned int *>(&g_filter_generation);
}

// The suite comes first here, while $kestrane_test_begin takes the name first.
void entry::kestrane_test_begin_in(const char *p_suite, const char *p_name) noexcept {
  ensure_unit_table();
  ::test_begin(p_suite, p_name);
}

int entry::kestrane_test_end() noexcept {
  ensure_unit_table();
  int l_result = ::test_end();
  // A negative result means there was no test to end; it is reported here and still handed back to
  // the caller.
  if (l_result < 0) {
    usage_line("test end without a test", "ERROR(kestrane_test_end): no test is in progress");
  }
  return l_result;
}

void entry::kestrane_on_test_limit(void (*p_fn)(void *), void *p_data) noexcept {
  tests_on_limit(p_fn, p_data);
}

// The caller must set p_out->size before the call. A smaller struct than this one is refused with
// nothing written; a larger one is accepted, but only the part known here is cleared and filled.
int entry::kestrane_read_status(int p_which, struct kestrane_status *p_out) noexcept {
  if (!p_out || p_out->size < sizeof(struct kestrane_status)) return -1;
  if (p_which != KESTRANE_STATUS_RUN && p_which != KESTRANE_STATUS_TEST) return -1;
  ensure_unit_table();
  // Kept aside because the memset below wipes the caller's size along with the rest.
  unsigned int l_size = p_out->size;
  memset(static_cast<void *>(p_out), 0, sizeof *p_out);
  p_out->size = l_size;
  Verdict l_verdict{};
  if (p_which == KESTRANE_STATUS_TEST) {
    const TestResult *l_latest = test_latest();
    // The struct is already cleared at this point, so this failure leaves zeros and the size,
    // unlike the two checks at the top.
    if (!l_latest) return -1;
    TestResult t = test_snapshot(*l_latest);
    l_verdict = t.verdict;
    p_out->in_test = t.open ? 1 : 0;
    p_out->errors = t.errors;
    p_out->warnings = t.warnings;
    p_out->muted_errors = clamp(t.muted);
    p_out->usage_errors = clamp(t.usage);
    p_out->simulator_errors = t.simulator_errors;
    p_out->missing_expected = clamp(static_cast<uint64_t>(t.missing));
    p_out->limit_reached = t.limit;
    copy_text_into(p_out->name, sizeof p_out->name, t.name);
    copy_text_into(p_out->suite, sizeof p_out->suite, t.suite);
    // Without a failed verdict the signature stays the empty string left by the memset.
    if (t.has_signature && l_verdict.failed) {
      signature_line_of(t.signature, p_out->signature, sizeof p_out->signature);
    }
  } else {
    l_verdict = run_verdict();
    const MessageCounts &l_totals = stats_totals();
    p_out->errors = ms.global_errors;
    p_out->warnings = ms.global_warnings;
    // Both kinds of dropped errors are added first and the sum is then clamped, so the total is
    // held at the limit as one number.
    p_out->muted_errors =
        clamp(l_totals.dropped_errors[kDroppedByLimit] + l_totals.dropped_errors[kDroppedOtherwise]);
    p_out->usage_errors = clamp(usage_errors());
    p_out->simulator_errors = host_simulator_errors();
    p_out->missing_expected = clamp(static_cast<uint64_t>(expect_missing()));
    // The finish type counts only while a finish is pending; otherwise 0 says that no limit was
    // reached.
    p_out->limit_reached = ms.finish_pending ? ms.finish_type : 0;
    if (const RunSignature *l_signature = run_signature(); l_signature && l_verdict.failed) {
      signature_line_of(*l_signature, p_out->signature, sizeof p_out->signature);
    }
  }
  p_out->failed = l_verdict.failed ? 1 : 0;
  verdict_text(l_verdict, p_out->result, sizeof p_out->result, true);
  return 0;
}

int entry::do_kestrane_test_begin() noexcept {
  ensure_unit_table();
  int l_nump = tf_nump();
  // Argument 2 is looked at only when the call has one, since some simulators abort on access
  // beyond the call's own arguments.
  if (l_nump < 1 || !arg_is_string(1) || (l_nump >= 2 && !arg_is_string(2))) {
    TASK_USAGE("kestrane_test_begin", "(name[, suite])");
    return 0;
  }
  // The simulator's texts are copied before the monitor asks it again.
  char l_name[kTestNameSize];
  // Stays empty when the call names no suite.
  char l_suite[kTestNameSize] = "";
  copy_text_into(l_name, sizeof l_name, tf_getcstringp(1));
  if (l_nump >= 2) copy_text_into(l_suite, sizeof l_suite, tf_getcstringp(2));
  ::test_begin(l_suite, l_name);
  return 0;
}

int entry::do_kestrane_test_end() noexcept {
  int l_result = entry::kestrane_test_end();
  // The argument is optional: the test has already ended above, and only the handing back of the
  // result depends on it.
  if (tf_nump() >= 1 && arg_writable(1, "kestrane_test_end")) tf_putp(1, l_result);
  return 0;
}

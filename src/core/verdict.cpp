/*
 * Turns the counts of a run or a test into a Verdict, and a Verdict into one line of text.
 * verdict_of checks its inputs in a fixed order and passes each failing one to add_reason, which
 * marks the verdict failed and formats the reason into the next free slot; the required counts are
 * read from the waiver lists, not from the inputs. verdict_text joins the stored reasons in that
 * same order. The flag kept here does not act by itself: verdict_of looks only at fail_on_warning
 * in its inputs.
 */
#include "core/verdict.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/waivers.h"

namespace {

bool g_fail_on_warning = false;

void add_reason(Verdict &p_verdict, const char *p_format, ...) __attribute__((format(printf, 2, 3)));
// The failed flag is set before the check for room, so a reason beyond kMaxVerdictReasons still
// fails the verdict and is just not listed.
void add_reason(Verdict &p_verdict, const char *p_format, ...) {
  p_verdict.failed = true;
  if (p_verdict.nreasons == kMaxVerdictReasons) return;
  va_list l_args;
  va_start(l_args, p_format);
  vsnprintf(p_verdict.reasons[p_verdict.nreasons++], kVerdictReasonSize, p_format, l_args);
  va_end(l_args);
}

// "1 error", "2 errors".
const char *plural(uint64_t p_count, const char *p_one, const char *p_many) {
  return p_count == 1 ? p_one : p_many;
}

// With p_of set, takes the requirements of that test, closed or not; with 0, those still open. A
// tag of 7 with 3 seen of 5 gives "unit cpu tag 7 sent 3 of 5 required messages".
void add_requirements(Verdict &p_verdict, uint32_t p_of) {
  for (size_t i = 0; i < require_count(); ++i) {
    const Requirement *r = require_at(i);
    if (p_of ? r->test != p_of : r->closed) continue;
    if (r->seen >= static_cast<uint64_t>(r->needed)) continue;
    char l_tail[kVerdictReasonSize];
    char l_tag[16] = "";
    if (r->tag >= 0) snprintf(l_tag, sizeof l_tag, " tag %d", r->tag);
    snprintf(l_tail, sizeof l_tail, "%s sent %" PRIu64 " of %" PRId64 " required messages", l_tag,
             r->seen, r->needed);
    // A long unit name is cut, so that the reason still says what it is.
    int l_room = kVerdictReasonSize - 1 - static_cast<int>(strlen("unit ") + strlen(l_tail));
    // A name that is cut gives up three more characters for the dots: with room for 20, a name of
    // 25 shows its first 17 and "...".
    int l_len = static_cast<int>(strlen(r->unit->unit));
    if (l_len <= l_room) add_reason(p_verdict, "unit %s%s", r->unit->unit, l_tail);
    else add_reason(p_verdict, "unit %.*s...%s", l_room > 3 ? l_room - 3 : 0, r->unit->unit, l_tail);
  }
}

}  // namespace

void verdict_set_fail_on_warning() { g_fail_on_warning = true; }

bool verdict_fails_on_warning() { return g_fail_on_warning; }

Verdict verdict_of(const VerdictInputs &p_in) {
  Verdict l_verdict{};
  if (p_in.errors > 0) {
    add_reason(l_verdict, "%d %s", p_in.errors, plural(static_cast<uint64_t>(p_in.errors), "error", "errors"));
  }
  if (p_in.muted > 0) add_reason(l_verdict, "%" PRIu64 " %s muted", p_in.muted, plural(p_in.muted, "error", "errors"));
  if (p_in.usage > 0) add_reason(l_verdict, "%" PRIu64 " %s", p_in.usage, plural(p_in.usage, "usage error", "usage errors"));
  // The simulator's own end comes first of its reasons: it names the run's
  // signature when nothing of the monitor failed.
  if (p_in.simulator_end) add_reason(l_verdict, "ended by %s", p_in.simulator_end);
  if (p_in.simulator_errors > 0) {
    add_reason(l_verdict, "%d %s", p_in.simulator_errors,
               plural(static_cast<uint64_t>(p_in.simulator_errors), "simulator error", "simulator errors"));
  }
  if (p_in.finish_pending) add_reason(l_verdict, "finish pending");
  if (p_in.ended_by_monitor) add_reason(l_verdict, "ended by the monitor");
  if (p_in.signal) add_reason(l_verdict, "interrupted by %s", p_in.signal);
  if (p_in.missing > 0) {
    add_reason(l_verdict, "%" PRId64 " %s missing", p_in.missing,
               plural(static_cast<uint64_t>(p_in.missing), "expected message", "expected messages"));
  }
  if (p_in.fail_on_warning && p_in.warnings > 0) {
    add_reason(l_verdict, "%d %s", p_in.warnings, plural(static_cast<uint64_t>(p_in.warnings), "warning", "warnings"));
  }
  add_requirements(l_verdict, p_in.requirements_of);
  if (p_in.tests_failed > 0) {
    add_reason(l_verdict, "%" PRIu64 " %s failed", p_in.tests_failed, plural(p_in.tests_failed, "test", "tests"));
  }
  return l_verdict;
}

// snprintf returns the length the whole text would need, so l_len can pass p_size; each later
// write checks for that first, as p_size - l_len would otherwise wrap to a huge size. With p_size
// 20 the opening needs 24 characters, so the buffer keeps the first 19 and nothing is appended.
void verdict_text(const Verdict &p_verdict, char *p_out, size_t p_size, bool p_bare) {
  size_t l_len = static_cast<size_t>(snprintf(p_out, p_size, "%s%s", p_bare ? "" : "MONITOR RESULT: ",
                                              p_verdict.failed ? "FAILED (" : "PASSED"));
  for (int r = 0; r < p_verdict.nreasons && l_len < p_size; ++r) {
    l_len += static_cast<size_t>(
        snprintf(p_out + l_len, p_size - l_len, "%s%s", r ? ", " : "", p_verdict.reasons[r]));
  }
  if (p_verdict.failed && l_len < p_size) snprintf(p_out + l_len, p_size - l_len, ")");
}

// $dispmon_expect and the C call dispmon_expect: expected warnings and
// errors for negative tests; $dispmon_waive and $dispmon_require, and their C
// calls: waivers of known failures and required activity. Arguments are read only up to tf_nump(): Icarus
// aborts on any argument access beyond the call's own.
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/args.h"
#include "core/check_report.h"
#include "core/expect.h"
#include "core/lifecycle.h"
#include "core/report.h"
#include "core/startup.h"
#include "core/units.h"
#include "core/usage.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

namespace {

const char kUsage[] =
    "Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or 49, count 0 or more";

// A private copy of the text of argument p_n (the next TF call may replace the
// simulator's text); NULL after a reported failure. Reals and time functions
// are not read as text: Icarus hands out a stale pointer for a real, and
// aborts on the text of $time.
char *copy_text_arg(int p_n, const char *p_what, const char *p_who = "dispmon_expect") {
  const char *l_text = arg_text_readable(p_n) ? tf_getcstringp(p_n) : nullptr;
  if (!l_text) {
    usage_line("$dispmon_expect argument not readable",
               "ERROR(%s): %s is not readable", p_who, p_what);
    return nullptr;
  }
  char *l_copy = mon_strdup(l_text);
  if (!l_copy) say_out_of_memory("to copy %s", p_what);
  return l_copy;
}

// Whether argument p_n has an integer value that tf_getp may read: texts and
// reals have none, and Icarus aborts on the integer value of $time.
bool is_integer_arg(int p_n) {
  if (arg_is_string(p_n)) return false;
  HostArgKind l_kind = arg_kind(p_n);
  return l_kind != kArgReal && l_kind != kArgRealVar && l_kind != kArgRealParam &&
         l_kind != kArgTimeFunc;
}

// Why the integer value of argument p_n cannot be taken as tf_getp reads it
// (the low 32 bits, x and z read as 0), or NULL when it can: an x or z bit
// would silently read as 0, which as a count withdraws, and bits above the
// low 32 that do not repeat its sign would be cut off.
const char *integer_fault(int p_n) {
  const char *l_bits = tf_strgetp(p_n, 'b');
  if (!l_bits) return nullptr;
  size_t l_len = strlen(l_bits);
  for (size_t i = 0; i < l_len; ++i) {
    char c = l_bits[i];
    if (c == 'x' || c == 'X' || c == 'z' || c == 'Z') return "has x or z bits";
  }
  if (l_len <= 32) return nullptr;
  // The bits above the low 32 must all repeat bit 31.
  char l_sign = l_bits[l_len - 32];
  for (size_t i = 0; i < l_len - 32; ++i) {
    if (l_bits[i] != l_sign) return "does not fit in 32 bits";
  }
  return nullptr;
}

}  // namespace

int entry::dispmon_expect(const char *p_unit, int p_tag, int p_count, const char *p_text) noexcept {
  if (!expect_args_valid(p_unit, p_tag, p_count)) return 0;
  ensure_unit_table();
  expect_add(p_unit, p_tag, p_count, p_text);
  after_late_message();
  return 0;
}

int entry::dispmon_expect_checktf() noexcept {
  int l_nump = tf_nump();
  const char *l_fault = nullptr;
  if (l_nump < 3 || l_nump > 4) l_fault = kUsage;
  else if (!arg_is_string(1)) l_fault = "dispmon_expect unit name is not a string";
  else if (!is_integer_arg(2)) l_fault = "dispmon_expect tag is not an integer";
  else if (!is_integer_arg(3)) l_fault = "dispmon_expect count is not an integer";
  else if (l_nump == 4 && !arg_is_string(4))
    l_fault = "dispmon_expect text is not a string";
  if (l_fault) {
    Report().add(l_fault).add("\nin instance ").add_instance().send("$dispmon_expect usage");
  }
  return 0;
}

int entry::do_dispmon_expect() noexcept {
  int l_nump = tf_nump();
  if (l_nump < 3 || l_nump > 4 || !is_integer_arg(2) || !is_integer_arg(3)) {
    usage_line("$dispmon_expect usage", "ERROR(dispmon_expect): %s", kUsage);
    return 0;
  }
  char *l_unit = copy_text_arg(1, "unit name");
  if (!l_unit) return 0;
  const char *l_fault = integer_fault(2);
  const char *l_what = "tag";
  if (!l_fault) {
    l_fault = integer_fault(3);
    l_what = "count";
  }
  if (l_fault) {
    usage_line("$dispmon_expect argument not an integer",
               "ERROR(dispmon_expect): %s %s", l_what, l_fault);
    free(l_unit);
    return 0;
  }
  int l_tag = tf_getp(2);
  int l_count = tf_getp(3);
  char *l_text = nullptr;
  if (l_nump == 4) {
    l_text = copy_text_arg(4, "text");
    if (!l_text) {
      free(l_unit);
      return 0;
    }
  }
  entry::dispmon_expect(l_unit, l_tag, l_count, l_text);
  free(l_text);
  free(l_unit);
  return 0;
}

int entry::dispmon_waive(const char *p_unit, int p_tag, const char *p_text,
                         const char *p_pattern) noexcept {
  add_waiver(p_unit, p_tag, p_text, p_pattern);
  after_late_message();
  return 0;
}

int entry::dispmon_require(const char *p_unit, int p_tag, int p_count) noexcept {
  add_requirement(p_unit, p_tag, p_count);
  after_late_message();
  return 0;
}

int entry::do_dispmon_waive() noexcept {
  int l_nump = tf_nump();
  if (l_nump < 3 || l_nump > 4 || !is_integer_arg(2) || integer_fault(2)) {
    TASK_USAGE("dispmon_waive",
               "(\"unit\", tag, \"text\"[, \"scope pattern\"]); tag 48 or 49, \"\" for any text");
    return 0;
  }
  char *l_unit = copy_text_arg(1, "unit name", "dispmon_waive");
  char *l_text = l_unit ? copy_text_arg(3, "text", "dispmon_waive") : nullptr;
  char *l_pattern = l_text && l_nump == 4 ? copy_text_arg(4, "scope pattern", "dispmon_waive")
                                          : nullptr;
  if (l_text && (l_nump == 3 || l_pattern)) entry::dispmon_waive(l_unit, tf_getp(2), l_text, l_pattern);
  free(l_pattern);
  free(l_text);
  free(l_unit);
  return 0;
}

int entry::do_dispmon_require() noexcept {
  if (tf_nump() != 3 || !is_integer_arg(2) || !is_integer_arg(3) || integer_fault(2) ||
      integer_fault(3)) {
    TASK_USAGE("dispmon_require", "(\"unit\", tag, count); tag -1 for any, count 1 or more");
    return 0;
  }
  char *l_unit = copy_text_arg(1, "unit name", "dispmon_require");
  if (!l_unit) return 0;
  entry::dispmon_require(l_unit, tf_getp(2), tf_getp(3));
  free(l_unit);
  return 0;
}

// The list of expected warnings and errors, its three ways in ($dispmon_expect,
// the C call dispmon_expect and +mon_expect), and the matching of messages.
//
// Entries are keyed by unit, tag and text; a later declaration with the same
// key adds to the entry, so the list holds one row per key, in the order of
// first declaration. Entries are never removed: a withdrawn one stays, with
// nothing open, for the end-of-run report.
#include "expect.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "args.h"
#include "check_report.h"
#include "copies.h"
#include "monitor.h"
#include "output.h"
#include "sinks.h"

int64_t g_expect_open = 0;

namespace {

const char kDisp[] = "disp";
constexpr int kTagStartupNotice = 30;
const char kUsage[] =
    "Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or 49, count 0 or more";

Expectation *g_list = nullptr;
size_t g_used = 0;
size_t g_size = 0;

bool same_text(const char *p_a, const char *p_b) {
  if (!p_a || !p_b) return p_a == p_b;
  return strcmp(p_a, p_b) == 0;
}

Expectation *find(const char *p_unit, int32_t p_tag, const char *p_text) {
  for (size_t i = 0; i < g_used; ++i) {
    Expectation &e = g_list[i];
    if (e.tag == p_tag && strcmp(e.unit, p_unit) == 0 && same_text(e.text, p_text)) return &e;
  }
  return nullptr;
}

void out_of_memory() {
  out_printf("ERROR(%s):Not enough memory to record an expected message\n", modulename);
}

// A new entry at the end of the list; NULL after a reported failure.
Expectation *append(const char *p_unit, int32_t p_tag, const char *p_text) {
  if (g_used == g_size) {
    size_t l_size = g_size ? 2 * g_size : 8;
    auto *l_list = static_cast<Expectation *>(mon_realloc(g_list, l_size * sizeof *g_list));
    if (!l_list) {
      out_of_memory();
      return nullptr;
    }
    g_list = l_list;
    g_size = l_size;
  }
  char *l_unit = mon_strdup(p_unit);
  char *l_text = p_text ? mon_strdup(p_text) : nullptr;
  if (!l_unit || (p_text && !l_text)) {
    free(l_unit);
    free(l_text);
    out_of_memory();
    return nullptr;
  }
  Expectation &e = g_list[g_used++];
  e.unit = l_unit;
  e.tag = p_tag;
  e.text = l_text;
  e.declared = 0;
  e.seen = 0;
  return &e;
}

// A private copy of the text of argument p_n (the next TF call may replace the
// simulator's text); NULL after a reported failure. Reals and time functions
// are not read as text: Icarus hands out a stale pointer for a real, and
// aborts on the text of $time.
char *copy_text_arg(int p_n, const char *p_what) {
  const char *l_text = arg_text_readable(p_n) ? tf_getcstringp(p_n) : nullptr;
  if (!l_text) {
    out_printf("ERROR(dispmon_expect): %s is not readable\n", p_what);
    return nullptr;
  }
  char *l_copy = mon_strdup(l_text);
  if (!l_copy) out_printf("ERROR(%s):Not enough memory to copy %s\n", modulename, p_what);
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

// Reads a decimal integer that fills [p_pos, p_end): an optional sign, then
// digits only. Values beyond int are held at its limits.
bool read_number(const char *p_pos, const char *p_end, int *p_value) {
  bool l_neg = false;
  if (p_pos < p_end && (*p_pos == '+' || *p_pos == '-')) l_neg = *p_pos++ == '-';
  if (p_pos == p_end) return false;
  long long l_value = 0;
  for (; p_pos < p_end; ++p_pos) {
    if (*p_pos < '0' || *p_pos > '9') return false;
    if (l_value <= 1LL << 32) l_value = l_value * 10 + (*p_pos - '0');
  }
  if (l_neg) l_value = -l_value;
  if (l_value > 0x7fffffffLL) l_value = 0x7fffffffLL;
  if (l_value < -0x7fffffffLL - 1) l_value = -0x7fffffffLL - 1;
  *p_value = static_cast<int>(l_value);
  return true;
}

// Applies one item unit:tag:count[:text] of +mon_expect; the item is cut in
// place. False when it does not have that form.
bool apply_item(char *p_item) {
  char *l_colon1 = strchr(p_item, ':');
  if (!l_colon1 || l_colon1 == p_item) return false;
  char *l_colon2 = strchr(l_colon1 + 1, ':');
  if (!l_colon2) return false;
  char *l_colon3 = strchr(l_colon2 + 1, ':');
  const char *l_count_end = l_colon3 ? l_colon3 : l_colon2 + strlen(l_colon2);
  int l_tag = 0;
  int l_count = 0;
  if (!read_number(l_colon1 + 1, l_colon2, &l_tag) ||
      !read_number(l_colon2 + 1, l_count_end, &l_count)) {
    return false;
  }
  *l_colon1 = '\0';
  dispmon_expect(p_item, l_tag, l_count, l_colon3 ? l_colon3 + 1 : nullptr);
  return true;
}

}  // namespace

bool expect_open_for_unit(const char *p_unit, int32_t p_tag) {
  for (size_t i = 0; i < g_used; ++i) {
    const Expectation &e = g_list[i];
    if (e.seen < e.declared && e.tag == p_tag && strcmp(e.unit, p_unit) == 0) return true;
  }
  return false;
}

bool expect_take(const char *p_unit, int32_t p_tag, const char *p_text) {
  Expectation *l_any = nullptr;
  Expectation *l_taken = nullptr;
  for (size_t i = 0; i < g_used && !l_taken; ++i) {
    Expectation &e = g_list[i];
    if (e.seen == e.declared || e.tag != p_tag || strcmp(e.unit, p_unit) != 0) continue;
    if (!e.text) {
      if (!l_any) l_any = &e;
    } else if (strstr(p_text, e.text)) {
      l_taken = &e;
    }
  }
  if (!l_taken) l_taken = l_any;
  if (!l_taken) return false;
  ++l_taken->seen;
  --g_expect_open;
  return true;
}

void expect_add(const char *p_unit, int32_t p_tag, int64_t p_count, const char *p_text) {
  if (p_text && !*p_text) p_text = nullptr;
  Expectation *e = find(p_unit, p_tag, p_text);
  if (p_count == 0) {
    if (!e) return;
    g_expect_open -= e->declared - e->seen;
    e->declared = e->seen;
    return;
  }
  if (!e) e = append(p_unit, p_tag, p_text);
  if (!e) return;
  e->declared += p_count;
  g_expect_open += p_count;
}

void expect_reset() {
  for (size_t i = 0; i < g_used; ++i) {
    free(g_list[i].unit);
    free(g_list[i].text);
  }
  free(g_list);
  g_list = nullptr;
  g_used = 0;
  g_size = 0;
  g_expect_open = 0;
}

size_t expect_count() { return g_used; }

const Expectation *expect_at(size_t p_index) { return p_index < g_used ? &g_list[p_index] : nullptr; }

int64_t expect_missing() { return g_expect_open; }

void expect_print_report() {
  if (g_used == 0) return;
  int l_unit_width = static_cast<int>(strlen("unit"));
  int l_declared_width = static_cast<int>(strlen("declared"));
  int l_seen_width = static_cast<int>(strlen("seen"));
  char l_num[32];
  for (size_t i = 0; i < g_used; ++i) {
    int l_len = static_cast<int>(strlen(g_list[i].unit));
    if (l_len > l_unit_width) l_unit_width = l_len;
    l_len = snprintf(l_num, sizeof l_num, "%" PRId64, g_list[i].declared);
    if (l_len > l_declared_width) l_declared_width = l_len;
    l_len = snprintf(l_num, sizeof l_num, "%" PRId64, g_list[i].seen);
    if (l_len > l_seen_width) l_seen_width = l_len;
  }
  out_printf("expected messages:\n");
  out_printf("%-*s  tag  %*s  %*s  text\n", l_unit_width, "unit", l_declared_width, "declared",
             l_seen_width, "seen");
  for (size_t i = 0; i < g_used; ++i) {
    const Expectation &e = g_list[i];
    out_printf("%-*s  %3d  %*" PRId64 "  %*" PRId64 "  ", l_unit_width, e.unit, e.tag,
               l_declared_width, e.declared, l_seen_width, e.seen);
    if (e.text) out_printf("\"%s\"\n", e.text);
    else out_printf("(any)\n");
  }
}

void expect_write_json(FILE *p_out) {
  if (g_used == 0) return;
  fputs(",\"expectations\":[", p_out);
  for (size_t i = 0; i < g_used; ++i) {
    const Expectation &e = g_list[i];
    fputs(i ? ",{\"unit\":" : "{\"unit\":", p_out);
    json_write_string(p_out, e.unit, strlen(e.unit));
    fprintf(p_out, ",\"tag\":%d,\"text\":", e.tag);
    if (e.text) json_write_string(p_out, e.text, strlen(e.text));
    else fputs("null", p_out);
    fprintf(p_out, ",\"declared\":%" PRId64 ",\"seen\":%" PRId64 "}", e.declared, e.seen);
  }
  fputc(']', p_out);
}

int dispmon_expect(const char *p_unit, int p_tag, int p_count, const char *p_text) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere())
    return l_first->dispmon_expect(p_unit, p_tag, p_count, p_text);
  if (!p_unit) {
    out_printf("ERROR(dispmon_expect): unit name is not readable\n");
    return 0;
  }
  if (p_tag != kTagWarning && p_tag != kTagError) {
    out_printf("ERROR(dispmon_expect): tag should be 48 or 49 (%d)\n", p_tag);
    return 0;
  }
  if (p_count < 0) {
    out_printf("ERROR(dispmon_expect): count should be 0 or more (%d)\n", p_count);
    return 0;
  }
  if (!ms.unit_tbl) init_unit_tbl();
  expect_add(p_unit, p_tag, p_count, p_text);
  after_late_message();
  return 0;
}

void read_expect_option() {
  const char *l_text = mc_scan_plusargs(const_cast<char *>("mon_expect="));
  if (!l_text) return;
  char *l_spec = mon_strdup(l_text);
  if (!l_spec) {
    out_printf("ERROR(%s):Not enough memory to copy +mon_expect\n", modulename);
    return;
  }
  cDispmon(kDisp, kTagStartupNotice, "Scanned expected messages: %s", l_spec);
  for (char *l_pos = l_spec; *l_pos;) {
    char *l_item = l_pos;
    char *l_comma = strchr(l_item, ',');
    l_pos = l_comma ? l_comma + 1 : l_item + strlen(l_item);
    if (l_comma) *l_comma = '\0';
    if (*l_item && !apply_item(l_item)) {
      cDispmon(kDisp, kTagWarning, "Format incorrect in +mon_expect item \"%s\" - ignored", l_item);
    }
  }
  free(l_spec);
}

int dispmon_expect_checktf() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->expect_checktf();
  int l_nump = tf_nump();
  const char *l_fault = nullptr;
  if (l_nump < 3 || l_nump > 4) l_fault = kUsage;
  else if (!arg_is_string(1)) l_fault = "dispmon_expect unit name is not a string";
  else if (!is_integer_arg(2)) l_fault = "dispmon_expect tag is not an integer";
  else if (!is_integer_arg(3)) l_fault = "dispmon_expect count is not an integer";
  else if (l_nump == 4 && !arg_is_string(4))
    l_fault = "dispmon_expect text is not a string";
  if (l_fault) Report().add(l_fault).add("\nin instance ").add_instance().send();
  return 0;
}

// Arguments are read only up to tf_nump(): Icarus aborts on any argument
// access beyond the call's own.
int do_dispmon_expect() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->expect_calltf();
  int l_nump = tf_nump();
  if (l_nump < 3 || l_nump > 4 || !is_integer_arg(2) || !is_integer_arg(3)) {
    out_printf("ERROR(dispmon_expect): %s\n", kUsage);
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
    out_printf("ERROR(dispmon_expect): %s %s\n", l_what, l_fault);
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
  dispmon_expect(l_unit, l_tag, l_count, l_text);
  free(l_text);
  free(l_unit);
  return 0;
}

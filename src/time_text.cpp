// Time texts from the exact tick count, and the +mon_time option.
//
// Under +mon_time the unit, the decimals and the simulation's precision are
// fixed when the option is read; until then, and after a bad value, the tag
// string shows the ticks.
#include "time_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <veriuser.h>

#include "host_services.h"
#include "monitor.h"

namespace {

struct TimeUnit {
  const char *name;
  int power;  // of ten, in seconds
};

const TimeUnit kUnits[] = {{"s", 0}, {"ms", -3}, {"us", -6}, {"ns", -9}, {"ps", -12}, {"fs", -15}};
constexpr int kMaxDigits = 6;

// The +mon_time setting; unit NULL while the tag string shows ticks.
struct {
  const TimeUnit *unit = nullptr;
  int digits = 0;
  int precision = 0;
} g_shown;

// Adds one to the decimal number in digits (of length *len, with room for one
// more character), carrying as far as needed.
void increment(char *digits, size_t *len) {
  for (size_t i = *len; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  memmove(digits + 1, digits, *len + 1);
  digits[0] = '1';
  ++*len;
}

// The unit named by the text from p_text up to p_end; NULL when none is.
const TimeUnit *find_unit(const char *p_text, size_t p_len) {
  for (const TimeUnit &u : kUnits) {
    if (strlen(u.name) == p_len && strncmp(u.name, p_text, p_len) == 0) return &u;
  }
  return nullptr;
}

// Reads "UNIT" or "UNIT,DIGITS" into *p_unit and *p_digits; false for
// anything else.
bool parse_time_value(const char *p_value, const TimeUnit **p_unit, int *p_digits) {
  const char *l_comma = strchr(p_value, ',');
  size_t l_len = l_comma ? static_cast<size_t>(l_comma - p_value) : strlen(p_value);
  const TimeUnit *l_unit = find_unit(p_value, l_len);
  if (!l_unit) return false;
  int l_digits = 0;
  if (l_comma) {
    const char *l_num = l_comma + 1;
    if (l_num[0] < '0' || l_num[0] > '0' + kMaxDigits || l_num[1] != '\0') return false;
    l_digits = l_num[0] - '0';
  }
  *p_unit = l_unit;
  *p_digits = l_digits;
  return true;
}

}  // namespace

bool format_time_in_unit(char *buf, uint64_t p_ticks, int p_precision, int p_unit,
                         int p_digits, const char *p_unit_name) {
  // ticks * 10^precision s = value * 10^unit s, so value * 10^digits is
  // ticks * 10^scale.
  int l_scale = p_precision - p_unit + p_digits;
  if (l_scale > 24 || l_scale < -40 || p_digits < 0 || p_digits > kMaxDigits) return false;
  char l_num[kTimeTextSize];
  int l_n = snprintf(l_num, sizeof l_num, "%" PRIu64, p_ticks);
  size_t l_len = static_cast<size_t>(l_n);
  if (l_scale >= 0 && p_ticks != 0) {
    memset(l_num + l_len, '0', static_cast<size_t>(l_scale));
    l_len += static_cast<size_t>(l_scale);
    l_num[l_len] = '\0';
  } else if (l_scale < 0) {
    size_t l_drop = static_cast<size_t>(-l_scale);
    bool l_round_up = l_drop <= l_len && l_num[l_len - l_drop] >= '5';
    l_len = l_drop < l_len ? l_len - l_drop : 0;
    if (l_len == 0) l_num[l_len++] = '0';
    l_num[l_len] = '\0';
    if (l_round_up) increment(l_num, &l_len);
  }
  // At least one digit before the point: pad with leading zeros.
  size_t l_digits = static_cast<size_t>(p_digits);
  if (l_len < l_digits + 1) {
    size_t l_pad = l_digits + 1 - l_len;
    memmove(l_num + l_pad, l_num, l_len + 1);
    memset(l_num, '0', l_pad);
    l_len += l_pad;
  }
  size_t l_whole = l_len - l_digits;
  char *l_out = buf;
  memcpy(l_out, l_num, l_whole);
  l_out += l_whole;
  if (l_digits > 0) {
    *l_out++ = '.';
    memcpy(l_out, l_num + l_whole, l_digits);
    l_out += l_digits;
  }
  strcpy(l_out, p_unit_name);
  return true;
}

const char *tick_text(char *buf) {
  snprintf(buf, kTimeTextSize, "%" PRIu64, host_time_ticks());
  return buf;
}

const char *tag_time_text(char *buf) {
  if (g_shown.unit && format_time_in_unit(buf, host_time_ticks(), g_shown.precision,
                                          g_shown.unit->power, g_shown.digits, g_shown.unit->name)) {
    return buf;
  }
  return tick_text(buf);
}

void read_time_option() {
  // A misspelt name or a missing '=' is reported by the check of the plusargs.
  const char *l_text = mc_scan_plusargs(const_cast<char *>("mon_time="));
  if (!l_text) return;
  const TimeUnit *l_unit = nullptr;
  int l_digits = 0;
  if (!parse_time_value(l_text, &l_unit, &l_digits)) {
    cDispmon("disp", 30,
             "Invalid time unit request \"+mon_time=%s\": give +mon_time=UNIT or "
             "+mon_time=UNIT,DIGITS with UNIT s, ms, us, ns, ps or fs and DIGITS 0 to 6; "
             "times stay in ticks",
             l_text);
    return;
  }
  g_shown.unit = l_unit;
  g_shown.digits = l_digits;
  g_shown.precision = host_time_precision();
  if (l_digits > 0) {
    cDispmon("disp", 30, "Detected time unit request. Times shown in %s with %d decimal%s",
             l_unit->name, l_digits, l_digits == 1 ? "" : "s");
  } else {
    cDispmon("disp", 30, "Detected time unit request. Times shown in %s", l_unit->name);
  }
}

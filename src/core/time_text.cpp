// Time texts from the exact tick count, and the +mon_time option.
//
// Under +mon_time the unit, the decimals and the simulation's precision are
// fixed when the option is read; until then, and after a bad value, the tag
// string shows the ticks.
#include "core/time_text.h"

#include <cstring>

#include "core/host.h"
#include "core/numbers.h"

namespace {

const TimeChoice kUnits[] = {{"s", 0, 0},   {"ms", -3, 0},  {"us", -6, 0},
                             {"ns", -9, 0}, {"ps", -12, 0}, {"fs", -15, 0}};
constexpr int kMaxDigits = 6;

// The +mon_time setting; shown false while the tag string shows ticks.
struct {
  bool shown = false;
  TimeChoice choice{};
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

// The unit named by the p_len characters at p_text; NULL when none is.
const TimeChoice *find_unit(const char *p_text, size_t p_len) {
  for (const TimeChoice &u : kUnits) {
    if (strlen(u.name) == p_len && strncmp(u.name, p_text, p_len) == 0) return &u;
  }
  return nullptr;
}

}  // namespace

bool time_choice_parse(const char *p_value, TimeChoice *p_choice) {
  const char *l_comma = strchr(p_value, ',');
  size_t l_len = l_comma ? static_cast<size_t>(l_comma - p_value) : strlen(p_value);
  const TimeChoice *l_unit = find_unit(p_value, l_len);
  if (!l_unit) return false;
  int l_digits = 0;
  if (l_comma) {
    const char *l_num = l_comma + 1;
    if (l_num[0] < '0' || l_num[0] > '0' + kMaxDigits || l_num[1] != '\0') return false;
    l_digits = l_num[0] - '0';
  }
  *p_choice = *l_unit;
  p_choice->digits = l_digits;
  return true;
}

void time_text_show(const TimeChoice &p_choice) {
  g_shown.shown = true;
  g_shown.choice = p_choice;
  g_shown.precision = host_time_precision();
}

bool format_time_in_unit(char *buf, uint64_t p_ticks, int p_precision, int p_unit,
                         int p_digits, const char *p_unit_name) {
  // ticks * 10^precision s = value * 10^unit s, so value * 10^digits is
  // ticks * 10^scale.
  int l_scale = p_precision - p_unit + p_digits;
  if (l_scale > 24 || l_scale < -40 || p_digits < 0 || p_digits > kMaxDigits) return false;
  char l_num[kTimeTextSize];
  size_t l_len = write_u64(l_num, p_ticks);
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
  write_u64(buf, host_time_ticks());
  return buf;
}

const char *tag_time_text_at(char *buf, uint64_t p_ticks) {
  const TimeChoice &l_choice = g_shown.choice;
  if (g_shown.shown && format_time_in_unit(buf, p_ticks, g_shown.precision, l_choice.power,
                                           l_choice.digits, l_choice.name)) {
    return buf;
  }
  write_u64(buf, p_ticks);
  return buf;
}

const char *tag_time_text(char *buf) { return tag_time_text_at(buf, host_time_ticks()); }

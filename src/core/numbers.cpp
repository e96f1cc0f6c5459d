/*
 * Parses decimal text in one scan and turns the result into the integer types the callers need,
 * and writes unsigned values back as text. read_decimal records sign, magnitude and overflow
 * without judging them; each conversion then applies its own rule for values out of range,
 * wrapping or clamping.
 */
#include "core/numbers.h"

#include <cctype>
#include <climits>
#include <cstring>

DecimalText read_decimal(const char *p_text, bool p_skip_space) {
  DecimalText l_read{false, false, false, 0, p_text};
  const char *l_pos = p_text;
  if (p_skip_space) {
    while (isspace(static_cast<unsigned char>(*l_pos))) ++l_pos;
  }
  bool l_negative = false;
  if (*l_pos == '+' || *l_pos == '-') l_negative = *l_pos++ == '-';
  // A sign without a digit consumes nothing: end still points at p_text, before any space skipped.
  if (*l_pos < '0' || *l_pos > '9') return l_read;
  uint64_t l_value = 0;
  bool l_overflow = false;
  for (; *l_pos >= '0' && *l_pos <= '9'; ++l_pos) {
    auto l_digit = static_cast<uint64_t>(*l_pos - '0');
    // Tested before multiplying, which would wrap: after 1844674407370955161 a digit 5 still fits,
    // a 6 does not.
    if (l_overflow || l_value > (UINT64_MAX - l_digit) / 10) {
      l_overflow = true;
      // The remaining digits are still passed over, so that end lies behind the whole number.
      continue;
    }
    l_value = l_value * 10 + l_digit;
  }
  l_read.ok = true;
  l_read.negative = l_negative;
  l_read.overflow = l_overflow;
  l_read.magnitude = l_overflow ? UINT64_MAX : l_value;
  l_read.end = l_pos;
  return l_read;
}

uint64_t decimal_as_u64(const DecimalText &p_read) {
  if (!p_read.ok) return 0;
  if (p_read.overflow) return UINT64_MAX;
  return p_read.negative ? 0 - p_read.magnitude : p_read.magnitude;
}

int decimal_as_int(const DecimalText &p_read) {
  if (!p_read.ok) return 0;
  if (p_read.negative) {
    // The magnitude of INT_MIN does not fit an int, so it cannot be cast and then negated.
    return p_read.magnitude >= static_cast<uint64_t>(INT_MAX) + 1
               ? INT_MIN
               : -static_cast<int>(p_read.magnitude);
  }
  return p_read.magnitude >= static_cast<uint64_t>(INT_MAX) ? INT_MAX
                                                            : static_cast<int>(p_read.magnitude);
}

int32_t read_limit(const char *p_text) {
  DecimalText l_read = read_decimal(p_text, true);
  if (!l_read.ok) return 0;
  // Tested before the sign, so "-4294967296" gives -1 as well; an overflowed magnitude also lands
  // here.
  if (l_read.magnitude > UINT32_MAX) return -1;
  auto l_bits = static_cast<uint32_t>(l_read.magnitude);
  if (l_read.negative) l_bits = 0u - l_bits;
  return static_cast<int32_t>(l_bits);
}

size_t write_u64(char *p_out, uint64_t p_value) {
  char l_digits[kU64TextSize];
  size_t l_len = 0;
  // The body runs once even for 0, which gives "0".
  do {
    l_digits[l_len++] = static_cast<char>('0' + p_value % 10);
    p_value /= 10;
  } while (p_value != 0);
  for (size_t i = 0; i < l_len; ++i) p_out[i] = l_digits[l_len - 1 - i];
  p_out[l_len] = '\0';
  return l_len;
}

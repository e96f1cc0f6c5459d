// Decimal numbers: the one reader of decimal texts (plusargs, the monitor
// spec, +mon_expect, format widths, the decimal text of $time) and the one
// writer of unsigned decimal texts.
#ifndef KESTRANE_CORE_NUMBERS_H
#define KESTRANE_CORE_NUMBERS_H

#include <cstddef>
#include <cstdint>

// What read_decimal found: whether there were digits, the sign, the value of
// the digits (held at UINT64_MAX, with overflow set, when they do not fit)
// and where the text after the digits starts.
struct DecimalText {
  bool ok;
  bool negative;
  bool overflow;
  uint64_t magnitude;
  const char *end;
};

// Reads, from p_text, white space when p_skip_space (as isspace tells it),
// one optional sign and at least one digit. Without digits ok is false and
// end is p_text.
DecimalText read_decimal(const char *p_text, bool p_skip_space);

// The value as strtoull in base 10 gives it: a negative one modulo 2^64, one
// too large UINT64_MAX; 0 without digits.
uint64_t decimal_as_u64(const DecimalText &p_read);

// The value held at the limits of int, as the %d of scanf reads it.
int decimal_as_int(const DecimalText &p_read);

// Reads a limit as strtoul in base 10 reads an unsigned 32-bit number: white
// space, one sign, digits; too large a number reads as the largest one. The
// bits are kept, so "-1" and "4294967295" both give -1; no number gives 0.
int32_t read_limit(const char *p_text);

// Room for any unsigned 64-bit decimal text with its terminator.
constexpr size_t kU64TextSize = 21;

// Writes p_value in decimal, terminated, at p_out (room for kU64TextSize
// bytes); gives the number of digits.
size_t write_u64(char *p_out, uint64_t p_value);

#endif

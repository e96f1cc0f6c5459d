#include "sinks/utf8.h"

size_t utf8_length(const unsigned char *p, size_t p_left) {
  unsigned char c = p[0];
  size_t l_len;
  unsigned char l_lo = 0x80, l_hi = 0xbf;  // the range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    l_len = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    l_len = 3;
    if (c == 0xe0) l_lo = 0xa0;        // no overlong forms
    if (c == 0xed) l_hi = 0x9f;        // no surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    l_len = 4;
    if (c == 0xf0) l_lo = 0x90;        // no overlong forms
    if (c == 0xf4) l_hi = 0x8f;        // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (p_left < l_len || p[1] < l_lo || p[1] > l_hi) return 0;
  for (size_t i = 2; i < l_len; ++i) {
    if (p[i] < 0x80 || p[i] > 0xbf) return 0;
  }
  return l_len;
}

size_t utf8_cut(const char *p_text, size_t p_len, size_t p_max) {
  if (p_len <= p_max) return p_len;
  const auto *p = reinterpret_cast<const unsigned char *>(p_text);
  size_t l_at = 0;
  while (l_at < p_max) {
    size_t l_n = utf8_length(p + l_at, p_len - l_at);
    if (l_n == 0) l_n = 1;  // a byte of no character stands alone
    if (l_at + l_n > p_max) break;
    l_at += l_n;
  }
  return l_at;
}

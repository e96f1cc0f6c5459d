#include "sinks/json.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at p (of at most p_left bytes), or
// 0 when none starts there.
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

}  // namespace

void json_write_string(TextOut &p_out, const char *p_text, size_t p_len) {
  const auto *p = reinterpret_cast<const unsigned char *>(p_text);
  const unsigned char *l_end = p + p_len;
  p_out.put('"');
  while (p < l_end) {
    // A run of printable ASCII that needs no escape goes out in one write.
    const unsigned char *l_run = p;
    while (p < l_end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    if (p != l_run) p_out.put(reinterpret_cast<const char *>(l_run), static_cast<size_t>(p - l_run));
    if (p == l_end) break;
    unsigned char c = *p;
    switch (c) {
      case '"': p_out.put("\\\"", 2); ++p; continue;
      case '\\': p_out.put("\\\\", 2); ++p; continue;
      case '\n': p_out.put("\\n", 2); ++p; continue;
      case '\r': p_out.put("\\r", 2); ++p; continue;
      case '\t': p_out.put("\\t", 2); ++p; continue;
      default: break;
    }
    if (c < 0x20) {
      p_out.printf("\\u%04x", c);
      ++p;
      continue;
    }
    size_t l_len = utf8_length(p, static_cast<size_t>(l_end - p));
    if (l_len == 0) {
      p_out.printf("\\u%04x", c);  // a byte outside valid UTF-8: its value as a character
      ++p;
      continue;
    }
    p_out.put(reinterpret_cast<const char *>(p), l_len);
    p += l_len;
  }
  p_out.put('"');
}

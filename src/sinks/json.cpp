#include "sinks/json.h"

#include <cstdio>

#include "sinks/utf8.h"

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

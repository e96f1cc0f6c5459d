// Fuzzes the JSON string escaping of the record sink with arbitrary bytes.
//
// The escaped text is read back by a strict JSON string reader written apart
// from the escaping: only the escapes JSON allows, no raw control character,
// raw bytes only as well-formed UTF-8 (decoded by the value of each sequence,
// not by byte ranges). What it reads must be what the escaping promises: each
// well-formed UTF-8 sequence of the input as its character, and every other
// byte as the character of its value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sinks/json.h"
#include "sinks/sinks.h"

namespace {

[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "json fuzz: %s\n", what);
  abort();
}

// Decodes one UTF-8 sequence at p (p_left bytes) by its value; 0 when the
// bytes are no well-formed sequence (bad lead or continuation, overlong,
// surrogate, beyond U+10FFFF).
size_t decode_utf8(const unsigned char *p, size_t p_left, uint32_t *p_cp) {
  size_t l_len = p[0] < 0x80 ? 1 : (p[0] >> 5) == 6 ? 2 : (p[0] >> 4) == 14 ? 3
               : (p[0] >> 3) == 30 ? 4 : 0;
  if (l_len == 0 || l_len > p_left) return 0;
  uint32_t l_cp = l_len == 1 ? p[0] : p[0] & (0x7f >> l_len);
  for (size_t i = 1; i < l_len; ++i) {
    if ((p[i] >> 6) != 2) return 0;
    l_cp = (l_cp << 6) | (p[i] & 0x3f);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (l_cp < kLeast[l_len] || l_cp > 0x10ffff || (l_cp >= 0xd800 && l_cp <= 0xdfff)) return 0;
  *p_cp = l_cp;
  return l_len;
}

// What the escaping promises for the input.
std::vector<uint32_t> promised(const unsigned char *p, size_t n) {
  std::vector<uint32_t> l_out;
  for (size_t i = 0; i < n;) {
    uint32_t l_cp = 0;
    size_t l_len = decode_utf8(p + i, n - i, &l_cp);
    if (l_len == 0) {
      l_out.push_back(p[i]);
      ++i;
    } else {
      l_out.push_back(l_cp);
      i += l_len;
    }
  }
  return l_out;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one JSON string that must fill the text whole.
std::vector<uint32_t> read_json_string(const unsigned char *p, size_t n) {
  if (n < 2 || p[0] != '"' || p[n - 1] != '"') fail("not one quoted string");
  std::vector<uint32_t> l_out;
  for (size_t i = 1; i < n - 1;) {
    unsigned char c = p[i];
    if (c == '"') fail("an unescaped quote inside the string");
    if (c < 0x20) fail("a raw control character");
    if (c != '\\') {
      uint32_t l_cp = 0;
      size_t l_len = decode_utf8(p + i, n - 1 - i, &l_cp);
      if (l_len == 0) fail("raw bytes that are no UTF-8");
      l_out.push_back(l_cp);
      i += l_len;
      continue;
    }
    if (i + 1 >= n - 1) fail("a backslash at the end");
    unsigned char e = p[i + 1];
    i += 2;
    switch (e) {
      case '"': l_out.push_back('"'); break;
      case '\\': l_out.push_back('\\'); break;
      case '/': l_out.push_back('/'); break;
      case 'b': l_out.push_back(8); break;
      case 'f': l_out.push_back(12); break;
      case 'n': l_out.push_back(10); break;
      case 'r': l_out.push_back(13); break;
      case 't': l_out.push_back(9); break;
      case 'u': {
        if (i + 4 > n - 1) fail("a short \\u escape");
        uint32_t l_cp = 0;
        for (int k = 0; k < 4; ++k) {
          int v = hex_value(p[i + k]);
          if (v < 0) fail("a \\u escape with a non-hex digit");
          l_cp = (l_cp << 4) | static_cast<uint32_t>(v);
        }
        if (l_cp >= 0xd800 && l_cp <= 0xdfff) fail("a lone surrogate escape");
        l_out.push_back(l_cp);
        i += 4;
        break;
      }
      default: fail("an escape JSON does not have");
    }
  }
  return l_out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char l_stack[256];
  TextOut l_out(l_stack, sizeof l_stack);
  json_write_string(l_out, reinterpret_cast<const char *>(data), size);
  if (l_out.failed()) return 0;
  std::vector<uint32_t> l_read =
      read_json_string(reinterpret_cast<const unsigned char *>(l_out.data()), l_out.size());
  if (l_read != promised(data, size)) fail("the string reads back as other characters");
  return 0;
}

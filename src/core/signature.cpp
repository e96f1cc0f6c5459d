#include "core/signature.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool g_keep = false;
bool g_taken = false;
RunSignature g_signature{};

// Appends p_text to p_out (p_size bytes) at *p_len, cut short at the end.
void append(char *p_out, size_t p_size, size_t *p_len, const char *p_text, size_t p_n) {
  if (*p_len + 1 >= p_size) return;
  size_t l_room = p_size - 1 - *p_len;
  if (p_n > l_room) p_n = l_room;
  memcpy(p_out + *p_len, p_text, p_n);
  *p_len += p_n;
  p_out[*p_len] = '\0';
}

void copy_cut(char *p_out, size_t p_size, const char *p_text) {
  size_t l_len = 0;
  p_out[0] = '\0';
  if (p_text) append(p_out, p_size, &l_len, p_text, strlen(p_text));
}

bool is_word_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_xz(char c) { return c == 'x' || c == 'X' || c == 'z' || c == 'Z' || c == '?'; }
bool is_value_char(char c) {
  return isxdigit(static_cast<unsigned char>(c)) || is_xz(c) || c == '_' || c == '.';
}

// The length of a number at p: digits, then value characters (hex, x/z,
// '_', '.'), an apostrophe with its radix letter ('h, 'sd), and a time unit;
// 0 when p starts no number.
size_t number_at(const char *p) {
  size_t n = 0;
  if (p[0] == '\'' && p[1] && strchr("bBoOdDhHsS", p[1])) {
    n = 2;
    if ((p[1] == 's' || p[1] == 'S') && p[2] && strchr("bBoOdDhH", p[2])) n = 3;
  } else if (isdigit(static_cast<unsigned char>(p[0]))) {
    n = 1;
  } else {
    // A word of hex and x/z digits alone, with a digit among them or of
    // x/z digits only (f3, 0a, xx, zz), is a value; words of letters are not.
    size_t m = 0;
    bool l_digit = false;
    bool l_xz_only = true;
    for (; is_value_char(p[m]) && p[m] != '.'; ++m) {
      if (isdigit(static_cast<unsigned char>(p[m]))) l_digit = true;
      if (!is_xz(p[m])) l_xz_only = false;
    }
    if (m == 0 || is_word_char(p[m]) || !(l_digit || l_xz_only)) return 0;
    return m;
  }
  for (;;) {
    while (is_value_char(p[n])) ++n;
    if (p[n] == '\'' && p[n + 1] && strchr("bBoOdDhHsS", p[n + 1])) {
      n += 2;
      continue;
    }
    break;
  }
  // A time unit straight after the digits: 5ns, 1.5 us is left as a word.
  static const char *const kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
  for (const char *l_unit : kUnits) {
    size_t l_len = strlen(l_unit);
    if (strncmp(p + n, l_unit, l_len) == 0 && !is_word_char(p[n + l_len])) return n + l_len;
  }
  return n;
}

uint32_t fnv1a(uint32_t p_hash, const char *p_text) {
  for (const char *c = p_text; *c; ++c) {
    p_hash ^= static_cast<unsigned char>(*c);
    p_hash *= 16777619u;
  }
  // Each part ends with a zero byte, so that parts cannot run into each other.
  p_hash ^= 0;
  return p_hash * 16777619u;
}

}  // namespace

void signature_keep() { g_keep = true; }

bool signature_open() { return g_keep && !g_taken; }

void signature_mask(const char *p_text, char *p_out, size_t p_size) {
  size_t l_len = 0;
  p_out[0] = '\0';
  const char *p = p_text;
  while (*p) {
    // A control byte would break the printed line: a blank stands for it.
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) {
      append(p_out, p_size, &l_len, " ", 1);
      ++p;
      continue;
    }
    if (*p == '"') {
      const char *l_end = strchr(p + 1, '"');
      if (l_end) {
        append(p_out, p_size, &l_len, "\"<S>\"", 5);
        p = l_end + 1;
        continue;
      }
    }
    // A number starts at the start of a word only (r2d2 stays as it is).
    bool l_word_start = p == p_text || !is_word_char(p[-1]);
    size_t n = l_word_start ? number_at(p) : 0;
    if (n > 0) {
      append(p_out, p_size, &l_len, "<N>", 3);
      p += n;
      continue;
    }
    append(p_out, p_size, &l_len, p, 1);
    ++p;
  }
}

void signature_note(const char *p_type, const char *p_unit, const char *p_file, int p_line,
                    const char *p_text) {
  if (!signature_open()) return;
  g_taken = true;
  signature_make(&g_signature, p_type, p_unit, p_file, p_line, p_text);
}

void signature_make(RunSignature *p_out, const char *p_type, const char *p_unit,
                    const char *p_file, int p_line, const char *p_text) {
  RunSignature &s = *p_out;
  copy_cut(s.type, sizeof s.type, p_type);
  copy_cut(s.unit, sizeof s.unit, p_unit);
  s.site[0] = '\0';
  // "./tb.v" (a file `include-d from its own folder) is tb.v.
  while (p_file && strncmp(p_file, "./", 2) == 0) p_file += 2;
  if (p_file) snprintf(s.site, sizeof s.site, "%s:%d", p_file, p_line);
  // The text up to its first line end: a report of several lines is known by
  // its first.
  char l_first[kSignatureTextSize];
  copy_cut(l_first, sizeof l_first, p_text);
  l_first[strcspn(l_first, "\n")] = '\0';
  copy_cut(s.example, sizeof s.example, l_first);
  signature_mask(l_first, s.text, sizeof s.text);
  // Blanks at the end (a control byte there) would not show.
  for (size_t n = strlen(s.text); n > 0 && s.text[n - 1] == ' '; --n) s.text[n - 1] = '\0';
  uint32_t l_hash = 2166136261u;
  l_hash = fnv1a(l_hash, s.type);
  l_hash = fnv1a(l_hash, s.unit);
  l_hash = fnv1a(l_hash, s.site);
  l_hash = fnv1a(l_hash, s.text);
  snprintf(s.hash, sizeof s.hash, "%08x", static_cast<unsigned>(l_hash));
}

namespace {

bool g_keep_lines = false;
char g_lines[kFailingLines][kSignatureTextSize];
const char *g_line_ptrs[kFailingLines];
size_t g_nlines = 0;
size_t g_nlines_left_out = 0;

}  // namespace

void signature_keep_lines() { g_keep_lines = true; }

void signature_line(const char *p_tag_string, const char *p_text) {
  if (!g_keep_lines) return;
  // Each line of the text is a line of its own, with the tag string.
  for (const char *l_pos = p_text;;) {
    size_t l_n = strcspn(l_pos, "\n");
    if (g_nlines < kFailingLines) {
      snprintf(g_lines[g_nlines], kSignatureTextSize, "%s%.*s", p_tag_string,
               static_cast<int>(l_n), l_pos);
      g_line_ptrs[g_nlines] = g_lines[g_nlines];
      ++g_nlines;
    } else {
      ++g_nlines_left_out;
    }
    if (!l_pos[l_n] || !l_pos[l_n + 1]) break;
    l_pos += l_n + 1;
  }
}

const char *const *signature_lines(size_t *p_count) {
  *p_count = g_nlines;
  return g_line_ptrs;
}

size_t signature_lines_left_out() { return g_nlines_left_out; }

const RunSignature *run_signature() { return g_taken ? &g_signature : nullptr; }

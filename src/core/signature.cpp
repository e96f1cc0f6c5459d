#include "core/signature.h"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/hash.h"
#include "sinks/utf8.h"

namespace {

bool g_keep = false;
bool g_taken = false;
RunSignature g_signature{};
bool g_test_open = false;
bool g_test_taken = false;
RunSignature g_test_signature{};
SignatureValues *g_values = nullptr;

// A text of at most p_size - 1 bytes, built piece by piece. What does not fit
// is left out whole: a character, a marker; nothing is added after it.
class Text {
 public:
  Text(char *p_out, size_t p_size) : out_(p_out), size_(p_size) { out_[0] = '\0'; }
  bool full() const { return full_; }
  // Appends p_n bytes as they are: the monitor's own text (a marker).
  void raw(const char *p_bytes, size_t p_n) {
    if (full_ || len_ + p_n >= size_) {
      full_ = true;
      return;
    }
    memcpy(out_ + len_, p_bytes, p_n);
    len_ += p_n;
    out_[len_] = '\0';
  }
  void raw(const char *p_text) { raw(p_text, strlen(p_text)); }
  // Appends p_n bytes of a text as a signature shows it: a byte that is not
  // UTF-8 as U+FFFD, a control character (C0 or C1) as a blank, a terminal
  // escape sequence not at all.
  void clean(const char *p_text, size_t p_n);
  // Blanks at the end (a control byte there) would not show.
  void trim() {
    while (len_ > 0 && out_[len_ - 1] == ' ') out_[--len_] = '\0';
  }

 private:
  char *out_;
  size_t size_;
  size_t len_ = 0;
  bool full_ = false;
};

// The end of the terminal escape sequence at p (an ESC), before p_end: a
// control sequence (ESC [ ... final byte), an operating system command (ESC ]
// ... BEL or ESC \), ESC and one final byte (ESC c), or ESC alone.
const unsigned char *escape_end(const unsigned char *p, const unsigned char *p_end) {
  const unsigned char *q = p + 1;
  if (q == p_end) return q;
  if (*q == '[') {
    ++q;
    while (q < p_end && *q >= 0x30 && *q <= 0x3f) ++q;
    while (q < p_end && *q >= 0x20 && *q <= 0x2f) ++q;
    return q < p_end && *q >= 0x40 && *q <= 0x7e ? q + 1 : q;
  }
  if (*q == ']') {
    for (++q; q < p_end; ++q) {
      if (*q == 0x07) return q + 1;
      if (*q == 0x1b && q + 1 < p_end && q[1] == '\\') return q + 2;
    }
    return q;
  }
  return *q >= 0x40 && *q <= 0x7e ? q + 1 : q;
}

void Text::clean(const char *p_text, size_t p_n) {
  const auto *p = reinterpret_cast<const unsigned char *>(p_text);
  const unsigned char *l_end = p + p_n;
  while (p < l_end && !full_) {
    if (*p == 0x1b) {
      p = escape_end(p, l_end);
      continue;
    }
    size_t l_len = utf8_length(p, static_cast<size_t>(l_end - p));
    if (l_len == 0) {
      raw("\xef\xbf\xbd", 3);
      ++p;
    } else if ((l_len == 1 && (*p < 0x20 || *p == 0x7f)) ||
               (l_len == 2 && *p == 0xc2 && p[1] < 0xa0)) {
      raw(" ", 1);
      p += l_len;
    } else {
      raw(reinterpret_cast<const char *>(p), l_len);
      p += l_len;
    }
  }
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

// The masked p_text (up to its end or its first line end) appended to p_out.
void mask_into(const char *p_text, Text &p_out) {
  const char *p = p_text;
  const char *l_end = p_text + strcspn(p_text, "\n");
  while (p < l_end && !p_out.full()) {
    if (*p == 0x1b) {
      const auto *l_at = reinterpret_cast<const unsigned char *>(p);
      p = reinterpret_cast<const char *>(
          escape_end(l_at, l_at + static_cast<size_t>(l_end - p)));
      continue;
    }
    if (*p == '"') {
      const void *l_close = memchr(p + 1, '"', static_cast<size_t>(l_end - p - 1));
      if (l_close) {
        p_out.raw("\"<S>\"", 5);
        p = static_cast<const char *>(l_close) + 1;
        continue;
      }
    }
    // A number starts at the start of a word only (r2d2 stays as it is), and
    // its minus sign with it (-3, but not the one of 5-3).
    bool l_word_start = p == p_text || !is_word_char(p[-1]);
    size_t n = 0;
    if (l_word_start && *p == '-' && (isdigit(static_cast<unsigned char>(p[1])) || p[1] == '\'')) {
      n = number_at(p + 1);
      if (n) ++n;
    } else if (l_word_start) {
      n = number_at(p);
    }
    if (n > 0) {
      p_out.raw("<N>", 3);
      p += n;
      continue;
    }
    // One character, whole.
    size_t l_len =
        utf8_length(reinterpret_cast<const unsigned char *>(p), static_cast<size_t>(l_end - p));
    if (l_len == 0) l_len = 1;
    p_out.clean(p, l_len);
    p += l_len;
  }
}

// The masked bytes p_start..p_end of a text: copied first, so that a number
// does not run on into what follows.
void mask_span(const char *p_start, size_t p_n, Text &p_out) {
  char l_copy[2 * kSignatureTextSize];
  size_t l_n = p_n < sizeof l_copy - 1 ? p_n : sizeof l_copy - 1;
  memcpy(l_copy, p_start, l_n);
  l_copy[l_n] = '\0';
  mask_into(l_copy, p_out);
}

// The hash of p_text continued from p_hash. Each part ends with a zero byte,
// so that parts cannot run into each other.
uint32_t hash_part(uint32_t p_hash, const char *p_text) {
  return fnv1a_byte(fnv1a(p_text, p_hash), 0);
}

// The site's file by a name that does not depend on where the tree lies: a
// name as the simulator gives it (without "./" in front), and an absolute
// path from the deepest folder that it shares with the working folder (the
// compile folder, or one beside or below it, in every regression); a path
// that shares no folder but the root stays as it is.
const char *site_file(const char *p_file, char *p_cwd, size_t p_size) {
  while (strncmp(p_file, "./", 2) == 0) p_file += 2;
  if (p_file[0] != '/' || !getcwd(p_cwd, p_size)) return p_file;
  size_t l_shared = 0;
  for (size_t i = 0; p_cwd[i] == p_file[i] || (p_cwd[i] == '\0' && p_file[i] == '/'); ++i) {
    if (p_file[i] == '/') l_shared = i;
    if (p_cwd[i] == '\0') break;
  }
  return l_shared > 0 ? p_file + l_shared + 1 : p_file;
}

}  // namespace

void signature_keep() { g_keep = true; }

bool signature_open() { return g_keep && (!g_taken || (g_test_open && !g_test_taken)); }

void signature_mask(const char *p_text, char *p_out, size_t p_size) {
  Text l_out(p_out, p_size);
  // Every line is masked: a control byte is a blank here.
  for (const char *p = p_text; !l_out.full();) {
    mask_into(p, l_out);
    const char *l_nl = strchr(p, '\n');
    if (!l_nl) break;
    l_out.raw(" ", 1);
    p = l_nl + 1;
  }
}

const char *signature_marker(char p_letter) {
  switch (p_letter) {
    case 'd': case 'D': case 'i': case 'u': return "<d>";
    case 'h': case 'H': case 'x': case 'X': return "<h>";
    case 'o': case 'O': return "<o>";
    case 'b': case 'B': return "<b>";
    case 'c': return "<c>";
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': return "<f>";
    case 'p': return "<p>";
    case 't': return "<t>";
    case 'm': return "<m>";
    default: return nullptr;
  }
}

void signature_note(const char *p_type, const char *p_unit, const char *p_file, int p_line,
                    const char *p_text) {
  if (!signature_open()) return;
  // An event without a text of its own is of the message being rendered.
  if (!p_text && g_values) {
    p_text = g_values->text();
    if (!p_unit) p_unit = g_values->unit_name();
  }
  if (g_test_open && !g_test_taken) {
    g_test_taken = true;
    signature_make(&g_test_signature, p_type, p_unit, p_file, p_line, p_text);
  }
  if (g_taken) return;
  g_taken = true;
  signature_make(&g_signature, p_type, p_unit, p_file, p_line, p_text);
}

void signature_make(RunSignature *p_out, const char *p_type, const char *p_unit,
                    const char *p_file, int p_line, const char *p_text) {
  RunSignature &s = *p_out;
  snprintf(s.type, sizeof s.type, "%s", p_type);
  Text l_unit(s.unit, sizeof s.unit);
  if (p_unit) l_unit.clean(p_unit, strlen(p_unit));
  Text l_site(s.site, sizeof s.site);
  if (p_file) {
    char l_cwd[4096];
    const char *l_file = site_file(p_file, l_cwd, sizeof l_cwd);
    char l_line[16];
    snprintf(l_line, sizeof l_line, ":%d", p_line);
    l_site.clean(l_file, strlen(l_file));
    // A site cut short would name another line: it is left out whole.
    l_site.raw(l_line);
    if (l_site.full()) s.site[0] = '\0';
  }
  // The example is the text up to its first line end, as it was sent: a
  // report of several lines is known by its first.
  const char *l_text = p_text ? p_text : "";
  size_t l_first = strcspn(l_text, "\n");
  size_t l_cut = utf8_cut(l_text, l_first, sizeof s.example - 1);
  memcpy(s.example, l_text, l_cut);
  s.example[l_cut] = '\0';
  if (!g_values || !g_values->text_of(p_text, s.text, sizeof s.text)) {
    Text l_masked(s.text, sizeof s.text);
    mask_into(l_text, l_masked);
    l_masked.trim();
  }
  uint32_t l_hash = kFnv1aBasis;
  l_hash = hash_part(l_hash, s.type);
  l_hash = hash_part(l_hash, s.unit);
  l_hash = hash_part(l_hash, s.site);
  l_hash = hash_part(l_hash, s.text);
  snprintf(s.hash, sizeof s.hash, "%08x", static_cast<unsigned>(l_hash));
}

// --- the values of the message being rendered ---

SignatureValues::SignatureValues(bool p_open) : open_(p_open), before_(g_values) {
  if (open_) g_values = this;
}

SignatureValues::~SignatureValues() {
  if (open_) g_values = before_;
}

SignatureValues *signature_values() { return g_values; }

void SignatureValues::note(char p_letter, size_t p_start, size_t p_end) {
  if (text_) return;  // the message is rendered: a later note is of another text
  if (nspans_ == kMaxSpans) {
    overflow_ = true;
    return;
  }
  spans_[nspans_++] = Span{p_start, p_end, p_letter};
}

void SignatureValues::rendered(const char *p_text, bool p_format_known) {
  text_ = p_text;
  // A format without a conversion of a value may be a text made before.
  bool l_values = false;
  for (size_t i = 0; i < nspans_; ++i) l_values = l_values || spans_[i].letter != 'm';
  format_known_ = p_format_known || l_values;
}

namespace {

// The length modifiers of a printf-style conversion.
enum class Length { kInt, kLong, kLongLong, kMax, kSize, kPtrdiff, kLongDouble };

// Reads the length modifiers at *p_at.
Length read_length(const char **p_at) {
  const char *p = *p_at;
  Length l_length = Length::kInt;
  if (*p == 'h') {
    p += p[1] == 'h' ? 2 : 1;
  } else if (*p == 'l') {
    l_length = p[1] == 'l' ? Length::kLongLong : Length::kLong;
    p += p[1] == 'l' ? 2 : 1;
  } else if (*p == 'q') {
    l_length = Length::kLongLong;
    ++p;
  } else if (*p == 'j' || *p == 'z' || *p == 't' || *p == 'L') {
    l_length = *p == 'j' ? Length::kMax : *p == 'z' ? Length::kSize
               : *p == 't' ? Length::kPtrdiff : Length::kLongDouble;
    ++p;
  }
  *p_at = p;
  return l_length;
}

// Takes the value of an integer conversion of p_length.
bool skip_integer(Length p_length, va_list &p_args) {
  switch (p_length) {
    case Length::kInt: (void)va_arg(p_args, int); return true;
    case Length::kLong: (void)va_arg(p_args, long); return true;
    case Length::kLongLong: (void)va_arg(p_args, long long); return true;
    case Length::kMax: (void)va_arg(p_args, intmax_t); return true;
    case Length::kSize: (void)va_arg(p_args, size_t); return true;
    case Length::kPtrdiff: (void)va_arg(p_args, ptrdiff_t); return true;
    case Length::kLongDouble: return false;
  }
  return false;
}

// The signature's text of the printf-style p_format over p_args into p_out:
// its own text, a marker for each value, each %s text masked. False when a
// conversion is not one the C library's printf is sure to have (a
// positional argument, a wide text), or when none takes a value.
bool printf_text(const char *p_format, va_list &p_args, Text &p_out) {
  bool l_value = false;
  for (const char *p = p_format; *p && *p != '\n' && !p_out.full();) {
    if (*p != '%') {
      size_t l_n = strcspn(p, "%\n");
      p_out.clean(p, l_n);
      p += l_n;
      continue;
    }
    ++p;
    if (*p == '%') {
      p_out.raw("%", 1);
      ++p;
      continue;
    }
    while (*p && strchr("-+ #0'", *p)) ++p;
    if (*p == '*') {
      (void)va_arg(p_args, int);
      ++p;
    }
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    int l_precision = -1;
    if (*p == '.') {
      ++p;
      l_precision = 0;
      if (*p == '*') {
        l_precision = va_arg(p_args, int);
        ++p;
      }
      for (; isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (l_precision < 100000) l_precision = l_precision * 10 + (*p - '0');
      }
    }
    Length l_length = read_length(&p);
    char l_letter = *p++;
    switch (l_letter) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        if (!skip_integer(l_length, p_args)) return false;
        break;
      case 'c':
        if (l_length == Length::kLong) (void)va_arg(p_args, wint_t);
        else (void)va_arg(p_args, int);
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        if (l_length == Length::kLongDouble) (void)va_arg(p_args, long double);
        else (void)va_arg(p_args, double);
        break;
      case 'p': case 'n':
        (void)va_arg(p_args, void *);
        break;
      case 's': {
        if (l_length != Length::kInt) return false;
        const char *l_text = va_arg(p_args, const char *);
        if (!l_text) l_text = "(null)";
        size_t l_n = l_precision >= 0 ? strnlen(l_text, static_cast<size_t>(l_precision))
                                      : strlen(l_text);
        mask_span(l_text, l_n, p_out);
        l_value = true;
        // The text's first line ends in the value.
        if (memchr(l_text, '\n', l_n)) return true;
        continue;
      }
      default:
        return false;
    }
    if (const char *l_marker = signature_marker(l_letter)) {
      p_out.raw(l_marker);
      l_value = true;
    }
  }
  return l_value;
}

}  // namespace

void SignatureValues::rendered_printf(const char *p_text, const char *p_format, va_list p_args) {
  text_ = p_text;
  va_list l_args;
  va_copy(l_args, p_args);
  Text l_out(made_text_, sizeof made_text_);
  made_ = p_format && printf_text(p_format, l_args, l_out);
  va_end(l_args);
  if (made_) l_out.trim();
  format_known_ = made_;
}

bool SignatureValues::text_of(const char *p_text, char *p_out, size_t p_size) const {
  if (!open_ || !p_text || p_text != text_) return false;
  Text l_out(p_out, p_size);
  if (made_) {
    l_out.raw(made_text_);
  } else if (!format_known_ || overflow_) {
    mask_into(text_, l_out);
  } else {
    // The first line of the text, each value's bytes in it replaced.
    size_t l_line = strcspn(text_, "\n");
    size_t l_at = 0;
    for (size_t i = 0; i < nspans_ && spans_[i].start < l_line; ++i) {
      const Span &l_span = spans_[i];
      if (l_span.start < l_at || l_span.end < l_span.start) continue;  // spans come in order
      size_t l_end = l_span.end < l_line ? l_span.end : l_line;
      l_out.clean(text_ + l_at, l_span.start - l_at);
      if (const char *l_marker = signature_marker(l_span.letter)) l_out.raw(l_marker);
      else mask_span(text_ + l_span.start, l_end - l_span.start, l_out);
      l_at = l_end;
    }
    l_out.clean(text_ + l_at, l_line - l_at);
  }
  l_out.trim();
  return true;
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
  // Each line of the text is a line of its own, with the tag string, cut
  // short at a character's boundary; those past kFailingLines are counted.
  for (const char *l_pos = p_text;;) {
    size_t l_n = strcspn(l_pos, "\n");
    if (g_nlines < kFailingLines) {
      char *l_line = g_lines[g_nlines];
      size_t l_tag = utf8_cut(p_tag_string, strlen(p_tag_string), kSignatureTextSize - 1);
      memcpy(l_line, p_tag_string, l_tag);
      size_t l_text = utf8_cut(l_pos, l_n, kSignatureTextSize - 1 - l_tag);
      memcpy(l_line + l_tag, l_pos, l_text);
      l_line[l_tag + l_text] = '\0';
      g_line_ptrs[g_nlines] = l_line;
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

void signature_test_begin() {
  g_keep = true;
  g_test_open = true;
  g_test_taken = false;
}

void signature_test_end() { g_test_open = false; }

const RunSignature *test_signature() { return g_test_taken ? &g_test_signature : nullptr; }

// The format engine: the $dispmon format language, parsed into pieces and
// rendered over the arguments of the current task call.
//
// A piece with text is printed as it stands (literal text, or an invalid
// conversion with its source text); a piece without text is a conversion.
// Conversions of has_nfld take one task argument, those of no_nparam none.
// Fields are padded with blanks only: the '0' flag strips leading '0' and ' '
// characters and never pads with zeros.
//
// After an allocation failure has been reported and the simulator asked to
// finish, parse_fmt and dispmon_parse give NULL and nothing is printed.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "copies.h"
#include "args.h"
#include "format.h"
#include "host_services.h"
#include "output.h"
#include "sinks.h"
#include "time_text.h"
#include "units.h"

const char has_nfld[] = "bBoOdDhHsxX";
const char no_nparam[] = "%mt";

namespace {

constexpr size_t kFmtArrayStep = 10;
constexpr size_t kRStrInitial = 256;
constexpr size_t kRStrSlack = 100;

bool in_set(const char *set, char c) { return c != '\0' && strchr(set, c) != nullptr; }

void report_and_finish(const char *p_format) {
  out_printf(p_format, modulename);
  end_run_on_fault();
}

}  // namespace

// --- pieces and piece lists ---

FmtInfo *FmtInfo_new(char cvt_spec, int strip, int lalign, uint64_t width, int failed, char *text) {
  auto *fi = static_cast<FmtInfo *>(mon_malloc(sizeof(FmtInfo)));
  if (!fi) {
    out_printf("ERROR(monitor):Can't generate new FmtInfo\n");
    end_run_on_fault();
    free(text);
    return nullptr;
  }
  fi->cvt_spec = cvt_spec;
  fi->strip = static_cast<unsigned>(strip) & 1u;
  fi->lalign = static_cast<unsigned>(lalign) & 1u;
  fi->failed = static_cast<unsigned>(failed) & 1u;
  fi->width = width;
  fi->text = text;
  return fi;
}

void FmtInfo_delete(FmtInfo *fi) {
  if (!fi) return;
  free(fi->text);
  free(fi);
}

FmtArray *FmtArray_new(size_t init_sz) {
  auto *r = static_cast<FmtArray *>(mon_malloc(sizeof(FmtArray)));
  if (!r) {
    report_and_finish("ERROR(%s):Not enough memory to parse format string\n");
    return nullptr;
  }
  r->used = 0;
  r->f = init_sz ? static_cast<FmtInfo **>(mon_malloc(sizeof(FmtInfo *) * init_sz)) : nullptr;
  r->sz = r->f ? init_sz : 0;
  return r;
}

// Appends fmt, whose ownership passes to the list. Gives NULL, with the piece
// deleted, when the slot block cannot be enlarged.
FmtArray *FmtArray_add(FmtArray *f, FmtInfo *fmt) {
  if (f->used == f->sz) {
    size_t l_sz = f->sz + kFmtArrayStep;
    auto **l_f = static_cast<FmtInfo **>(mon_realloc(f->f, sizeof(FmtInfo *) * l_sz));
    if (!l_f) {
      report_and_finish("ERROR(%s):Not enough memory to expand FmtArray\n");
      FmtInfo_delete(fmt);
      return nullptr;
    }
    f->f = l_f;
    f->sz = l_sz;
  }
  f->f[f->used++] = fmt;
  return f;
}

void FmtArray_delete(FmtArray *r) {
  if (!r) return;
  for (size_t i = 0; i < r->used; ++i) FmtInfo_delete(r->f[i]);
  free(r->f);
  free(r);
}

// A new terminated copy of [s, e), or of all of s when e is NULL; the copy
// stops early where the string ends. NULL after a reported failure.
char *substring(const char *s, const char *e) {
  if (e && e < s) {
    out_printf("ERROR: Assertion failed, in fn 'substring()', in monitor\n");
    end_run_on_fault();
    return nullptr;
  }
  size_t l_len = e ? strnlen(s, static_cast<size_t>(e - s)) : strlen(s);
  auto *l_copy = static_cast<char *>(mon_malloc(l_len + 1));
  if (!l_copy) {
    report_and_finish("ERROR(%s):Not enough memory to copy substring\n");
    return nullptr;
  }
  memcpy(l_copy, s, l_len);
  l_copy[l_len] = '\0';
  return l_copy;
}

ConvSpec scan_conversion(const char *p_pct) {
  ConvSpec l_spec{};
  const char *l_pos = p_pct + 1;
  if (in_set(no_nparam, *l_pos)) {
    l_spec.letter = *l_pos;
    l_spec.next = l_pos + 1;
    return l_spec;
  }
  for (; *l_pos == '-' || *l_pos == '0'; ++l_pos) {
    if (*l_pos == '-') l_spec.lalign = true;
    else l_spec.strip = true;
  }
  char *l_after = nullptr;
  int l_saved_errno = errno;
  unsigned long long l_read = strtoull(l_pos, &l_after, 10);
  errno = l_saved_errno;
  if (l_after != l_pos) {
    l_spec.width = l_read;
    l_pos = l_after;
  }
  l_spec.letter = *l_pos;
  l_spec.failed = !in_set(has_nfld, l_spec.letter);
  l_spec.next = l_spec.letter ? l_pos + 1 : l_pos;
  return l_spec;
}

// Appends the piece for the conversion that starts at the '%' at fmt and
// stores where scanning goes on in *end_pos. NULL after a reported failure.
FmtArray *add_fmt(FmtArray *f, const char *fmt, const char **end_pos) {
  if (!fmt) return f;
  ConvSpec l_spec = scan_conversion(fmt);
  if (end_pos) *end_pos = l_spec.next;
  char *l_text = nullptr;
  if (l_spec.failed) {
    l_text = substring(fmt, l_spec.next);
    if (!l_text) return nullptr;
  }
  FmtInfo *fi = FmtInfo_new(l_spec.letter, l_spec.strip, l_spec.lalign, l_spec.width, l_spec.failed,
                            l_text);
  return fi ? FmtArray_add(f, fi) : nullptr;
}

FmtArray *parse_fmt(const char *fmt) {
  FmtArray *l_list = FmtArray_new(kFmtArrayStep);
  if (!l_list) return nullptr;
  const char *l_pos = fmt;
  while (l_pos && *l_pos) {
    const char *l_pct = strchr(l_pos, '%');
    if (l_pct != l_pos) {
      char *l_text = substring(l_pos, l_pct);
      FmtInfo *fi = l_text ? FmtInfo_new(0, 0, 0, 0, 0, l_text) : nullptr;
      if (!fi || !FmtArray_add(l_list, fi)) {
        FmtArray_delete(l_list);
        return nullptr;
      }
    }
    if (!l_pct) break;
    if (!add_fmt(l_list, l_pct, &l_pos)) {
      FmtArray_delete(l_list);
      return nullptr;
    }
  }
  return l_list;
}

// --- the growable string ---

RStr *RStr_new(size_t p_init_sz) {
  auto *r = static_cast<RStr *>(mon_malloc(sizeof(RStr)));
  if (!r) {
    out_printf("ERROR(%s):Not enough memory to make resizeable string\n", modulename);
    exit(1);
  }
  r->str = p_init_sz ? static_cast<char *>(mon_malloc(p_init_sz)) : nullptr;
  r->sz = r->str ? p_init_sz : 0;
  r->len = 0;
  if (r->str) r->str[0] = '\0';
  return r;
}

void RStr_delete(RStr *p_r) {
  if (!p_r) return;
  free(p_r->str);
  free(p_r);
}

// Appends p_s, enlarging the buffer to the needed length plus 100 bytes.
// NULL after a reported failure; the string keeps its old contents.
RStr *expanding_strcat(RStr *p_r, const char *p_s) {
  size_t l_sl = strlen(p_s);
  size_t l_rl = p_r->len;
  if (l_rl + l_sl >= p_r->sz) {
    size_t l_sz = l_rl + l_sl + kRStrSlack;
    auto *l_str = static_cast<char *>(mon_realloc(p_r->str, l_sz));
    if (!l_str) {
      report_and_finish("ERROR(%s): can't expand string\n");
      return nullptr;
    }
    if (!p_r->str) l_str[0] = '\0';
    p_r->str = l_str;
    p_r->sz = l_sz;
  }
  memcpy(p_r->str + l_rl, p_s, l_sl + 1);
  p_r->len = l_rl + l_sl;
  return p_r;
}

// --- rendering ---

// The value laid out in its field: stripped when asked, then padded with
// blanks to the width. The caller frees the result; NULL after a reported
// failure, which includes a width too large to allocate.
char *format_val(const FmtInfo *fi, const char *val) {
  if (fi->strip && *val) {
    while ((*val == '0' || *val == ' ') && val[1] != '\0') ++val;
  }
  size_t l_len = strlen(val);
  uint64_t l_field = fi->width > l_len ? fi->width : l_len;
  char *l_out = nullptr;
  if (l_field < SIZE_MAX) l_out = static_cast<char *>(mon_malloc(static_cast<size_t>(l_field) + 1));
  if (!l_out) {
    report_and_finish("ERROR(%s):Can't get memory to form output!\n");
    return nullptr;
  }
  size_t l_pad = static_cast<size_t>(l_field) - l_len;
  if (fi->lalign) {
    memcpy(l_out, val, l_len);
    memset(l_out + l_len, ' ', l_pad);
  } else {
    memset(l_out, ' ', l_pad);
    memcpy(l_out + l_pad, val, l_len);
  }
  l_out[l_field] = '\0';
  return l_out;
}

namespace {

// Appends a value laid out in its field. False after a reported failure.
bool append_value(RStr *output, const FmtInfo *fi, const char *val) {
  if (!val) return true;  // the simulator gave no text: nothing to show
  char *l_field = format_val(fi, val);
  if (!l_field) return false;
  bool l_ok = expanding_strcat(output, l_field) != nullptr;
  free(l_field);
  return l_ok;
}

}  // namespace

// Carries out one conversion and gives the number of the next argument, or -1
// after a reported failure. Each simulator text is copied into the output (or
// the field buffer) before the next call into the simulator.
int insert_var(RStr *output, const FmtInfo *fi, int pn) {
  bool l_ok = true;
  switch (fi->cvt_spec) {
    case '%':
      l_ok = expanding_strcat(output, "%") != nullptr;
      break;
    case 'm': {
      const char *l_name = current_instance_name();
      l_ok = expanding_strcat(output, l_name ? l_name : "pli callback") != nullptr;
      break;
    }
    case 't': {
      char l_time[kTimeTextSize];
      l_ok = expanding_strcat(output, tick_text(l_time)) != nullptr;
      break;
    }
    case 's':
    case 'b': case 'B': case 'o': case 'O': case 'd': case 'D': case 'h': case 'H':
    case 'x': case 'X': {
      // An argument the simulator cannot give in this form shows nothing.
      if (g_look_at_values != 0 && !arg_conversion_readable(pn, fi->cvt_spec)) {
        ++pn;
        break;
      }
      char l_letter = fi->cvt_spec == 'x' ? 'h' : fi->cvt_spec == 'X' ? 'H' : fi->cvt_spec;
      l_ok = append_value(output, fi, l_letter == 's' ? tf_getcstringp(pn) : tf_strgetp(pn, l_letter));
      ++pn;
      break;
    }
    default:
      break;
  }
  return l_ok ? pn : -1;
}

char *dispmon_parse(const char *fmt, int nump, int start, const char *unit) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere())
    return l_first->dispmon_parse(fmt, nump, start, unit);
  FmtArray *l_pieces = parse_fmt(fmt);
  if (!l_pieces) return nullptr;
  RStr *l_output = RStr_new(kRStrInitial);
  int pno = start;
  bool l_ok = true;
  for (size_t i = 0; l_ok && i < l_pieces->used; ++i) {
    const FmtInfo *fi = l_pieces->f[i];
    if (fi->text) {
      l_ok = expanding_strcat(l_output, fi->text) != nullptr;
    } else if (in_set(has_nfld, fi->cvt_spec) && pno > nump) {
      l_ok = false;  // the arguments ran out: the whole message is dropped
    } else {
      pno = insert_var(l_output, fi, pno);
      l_ok = pno >= 0;
    }
  }
  FmtArray_delete(l_pieces);
  if (!l_ok) {
    RStr_delete(l_output);
    return nullptr;
  }
  // An empty format still gives an empty string.
  if (!l_output->str && !expanding_strcat(l_output, "")) {
    RStr_delete(l_output);
    return nullptr;
  }
  char *l_result = l_output->str;
  free(l_output);
  return l_result;
}

// --- the one-pass renderer ---

bool MessageText::grow(size_t p_more) {
  if (p_more > SIZE_MAX - len_ - 1) return false;
  size_t l_need = len_ + p_more + 1;
  // Doubling keeps long messages linear; when the double cannot be had, the
  // exact need may still be.
  size_t l_cap = cap_ * 2 > l_need ? cap_ * 2 : l_need;
  char *l_buf = static_cast<char *>(mon_malloc(l_cap));
  if (!l_buf && l_cap != l_need) l_buf = static_cast<char *>(mon_malloc(l_cap = l_need));
  if (!l_buf) return false;
  memcpy(l_buf, buf_, len_ + 1);
  if (buf_ != stack_) free(buf_);
  buf_ = l_buf;
  cap_ = l_cap;
  return true;
}

namespace {

// Appends p_len bytes of p_text; false after the reported failure to enlarge.
bool put_text(MessageText &p_out, const char *p_text, size_t p_len) {
  if (!p_out.reserve(p_len)) {
    report_and_finish("ERROR(%s): can't expand string\n");
    return false;
  }
  p_out.append(p_text, p_len);
  return true;
}

// Appends a value laid out in its field, as format_val lays it out; false
// after the reported failure to get room for the field.
bool put_value(MessageText &p_out, const ConvSpec &p_spec, const char *p_val) {
  if (!p_val) return true;  // the simulator gave no text: nothing to show
  if (p_spec.strip && *p_val) {
    while ((*p_val == '0' || *p_val == ' ') && p_val[1] != '\0') ++p_val;
  }
  size_t l_len = strlen(p_val);
  uint64_t l_field = p_spec.width > l_len ? p_spec.width : l_len;
  if (l_field >= SIZE_MAX || !p_out.reserve(static_cast<size_t>(l_field))) {
    report_and_finish("ERROR(%s):Can't get memory to form output!\n");
    return false;
  }
  size_t l_pad = static_cast<size_t>(l_field) - l_len;
  if (!p_spec.lalign) p_out.append_blanks(l_pad);
  p_out.append(p_val, l_len);
  if (p_spec.lalign) p_out.append_blanks(l_pad);
  return true;
}

}  // namespace

bool render_message(const char *p_fmt, int p_nump, int p_start, MessageText &p_out) {
  int l_pno = p_start;
  const char *l_pos = p_fmt ? p_fmt : "";
  while (*l_pos) {
    const char *l_pct = strchr(l_pos, '%');
    size_t l_run = l_pct ? static_cast<size_t>(l_pct - l_pos) : strlen(l_pos);
    if (l_run && !put_text(p_out, l_pos, l_run)) return false;
    if (!l_pct) break;
    ConvSpec l_spec = scan_conversion(l_pct);
    l_pos = l_spec.next;
    bool l_ok = true;
    if (l_spec.failed) {
      l_ok = put_text(p_out, l_pct, static_cast<size_t>(l_spec.next - l_pct));
    } else if (l_spec.letter == '%') {
      l_ok = put_text(p_out, "%", 1);
    } else if (l_spec.letter == 'm') {
      const char *l_name = current_instance_name();
      if (!l_name) l_name = "pli callback";
      l_ok = put_text(p_out, l_name, strlen(l_name));
    } else if (l_spec.letter == 't') {
      char l_time[kTimeTextSize];
      const char *l_text = tick_text(l_time);
      l_ok = put_text(p_out, l_text, strlen(l_text));
    } else {
      if (l_pno > p_nump) return false;  // the arguments ran out: nothing is printed
      // An argument the simulator cannot give in this form shows nothing.
      if (g_look_at_values == 0 || arg_conversion_readable(l_pno, l_spec.letter)) {
        char l_letter = l_spec.letter == 'x' ? 'h' : l_spec.letter == 'X' ? 'H' : l_spec.letter;
        const char *l_val = l_letter == 's' ? tf_getcstringp(l_pno) : tf_strgetp(l_pno, l_letter);
        l_ok = put_value(p_out, l_spec, l_val);
      }
      ++l_pno;
    }
    if (!l_ok) return false;
  }
  return true;
}

// The format engine: the walker, the piece list, and the two renderers.
//
// After an allocation failure has been reported and the simulator asked to
// finish, parse_fmt and render_pieces give NULL and render_message false, and
// nothing is printed.
#include "core/format.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/args.h"
#include "core/callsite.h"
#include "core/format_values.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/numbers.h"
#include "core/signature.h"
#include "core/units.h"
#include "sinks/sinks.h"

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
  // The width as strtoull in base 10 reads it: blanks and a sign may come
  // before the digits.
  DecimalText l_width = read_decimal(l_pos, true);
  if (l_width.ok) {
    l_spec.width = decimal_as_u64(l_width);
    l_pos = l_width.end;
  }
  l_spec.letter = *l_pos;
  l_spec.failed = !in_set(has_nfld, l_spec.letter);
  l_spec.next = l_spec.letter ? l_pos + 1 : l_pos;
  return l_spec;
}

// --- pieces and piece lists ---

namespace {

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

}  // namespace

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

namespace {

// Appends the piece of one conversion, with its source text when it is
// invalid. NULL after a reported failure.
FmtArray *add_conversion(FmtArray *f, const ConvSpec &p_spec, const char *p_pct) {
  char *l_text = nullptr;
  if (p_spec.failed) {
    l_text = substring(p_pct, p_spec.next);
    if (!l_text) return nullptr;
  }
  FmtInfo *fi = FmtInfo_new(p_spec.letter, p_spec.strip, p_spec.lalign, p_spec.width,
                            p_spec.failed, l_text);
  return fi ? FmtArray_add(f, fi) : nullptr;
}

// The walker's handler of parse_fmt: each piece appended to the list.
struct PieceListBuilder {
  FmtArray *list;
  bool text(const char *p_start, size_t p_len) {
    char *l_text = substring(p_start, p_start + p_len);
    FmtInfo *fi = l_text ? FmtInfo_new(0, 0, 0, 0, 0, l_text) : nullptr;
    return fi && FmtArray_add(list, fi);
  }
  bool conversion(const ConvSpec &p_spec, const char *p_pct) {
    return add_conversion(list, p_spec, p_pct) != nullptr;
  }
};

}  // namespace

FmtArray *parse_fmt(const char *fmt) {
  FmtArray *l_list = FmtArray_new(kFmtArrayStep);
  if (!l_list) return nullptr;
  PieceListBuilder l_builder{l_list};
  if (!format_walk(fmt, l_builder)) {
    FmtArray_delete(l_list);
    return nullptr;
  }
  return l_list;
}

// --- laying out a value ---

namespace {

// A value in its field: where the shown value starts after the '0' flag
// stripped it, its length, and the blanks that pad it to the width; ok false
// when the field is too large to hold in memory's sizes.
struct Field {
  const char *val;
  size_t len;
  size_t pad;
  bool ok;
};

// p_len: the length of p_val when known, else SIZE_MAX.
inline Field layout(bool p_strip, uint64_t p_width, const char *p_val, size_t p_len = SIZE_MAX) {
  const char *l_start = p_val;
  if (p_strip && *p_val) {
    while ((*p_val == '0' || *p_val == ' ') && p_val[1] != '\0') ++p_val;
  }
  size_t l_len = p_len == SIZE_MAX ? strlen(p_val) : p_len - static_cast<size_t>(p_val - l_start);
  uint64_t l_field = p_width > l_len ? p_width : l_len;
  if (l_field >= SIZE_MAX) return {p_val, l_len, 0, false};
  return {p_val, l_len, static_cast<size_t>(l_field) - l_len, true};
}

}  // namespace

// --- the growable string ---

RStr *RStr_new(size_t p_init_sz) {
  auto *r = static_cast<RStr *>(mon_malloc(sizeof(RStr)));
  if (!r) {
    say_out_of_memory("to make resizeable string");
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

namespace {

// The value laid out in its field. The caller frees the result; NULL after a
// reported failure, which includes a width too large to allocate.
char *format_val(const FmtInfo *fi, const char *val) {
  Field l_field = layout(fi->strip, fi->width, val);
  char *l_out = nullptr;
  if (l_field.ok) l_out = static_cast<char *>(mon_malloc(l_field.len + l_field.pad + 1));
  if (!l_out) {
    report_and_finish("ERROR(%s):Can't get memory to form output!\n");
    return nullptr;
  }
  char *l_pos = l_out;
  if (!fi->lalign) l_pos = static_cast<char *>(memset(l_pos, ' ', l_field.pad)) + l_field.pad;
  memcpy(l_pos, l_field.val, l_field.len);
  l_pos += l_field.len;
  if (fi->lalign) l_pos = static_cast<char *>(memset(l_pos, ' ', l_field.pad)) + l_field.pad;
  *l_pos = '\0';
  return l_out;
}

}  // namespace

bool append_field(MessageText &p_out, const ConvSpec &p_spec, const char *p_val, size_t p_len) {
  Field l_field = layout(p_spec.strip, p_spec.width, p_val, p_len);
  if (!l_field.ok || !p_out.reserve(l_field.len + l_field.pad)) return false;
  if (l_field.pad && !p_spec.lalign) p_out.append_blanks(l_field.pad);
  p_out.append(l_field.val, l_field.len);
  if (l_field.pad && p_spec.lalign) p_out.append_blanks(l_field.pad);
  return true;
}

// --- carrying out a conversion ---

namespace {

// The source of the current task call's conversions: its instance, the time
// now, and its arguments from pno to nump. Each simulator text is copied
// into the output before the next call into the simulator. A value whose
// site keeps its handle (values, of the arguments from first on) is read as
// binary digits and its text made here.
struct TaskValues {
  int pno;
  int nump;
  const SiteValues *values;
  int first;

  const char *instance() const {
    const char *l_name = current_instance_name();
    return l_name ? l_name : kNoInstance;
  }
  uint64_t ticks() const { return host_time_ticks(); }
  template <typename Out>
  Rendered value(const ConvSpec &p_spec, Out &p_out) {
    bool l_ok = true;
    int l_group = radix_group(p_spec.letter);
    const void *l_handle = nullptr;
    if (l_group >= 0 && (l_handle = site_value_handle(values, pno - first)) != nullptr) {
      if (pno > nump) return Rendered::kRanOut;
      // A value of bits is readable in every radix.
      if (const char *l_digits = host_arg_binary(l_handle)) {
        uint32_t l_shape = site_value_shape(*values, pno - first);
        uint32_t l_width = l_shape & ~kSiteValueSigned;
        ValueText l_text;
        const char *l_val = l_text.make_from_digits(
            l_digits, l_width ? l_width : strlen(l_digits), (l_shape & kSiteValueSigned) != 0,
            l_group);
        if (!l_val) {
          report_and_finish("ERROR(%s):Can't get memory to form output!\n");
          return Rendered::kFailed;
        }
        l_ok = p_out.field(p_spec, l_val, l_text.size());
      }
      ++pno;
      return l_ok ? Rendered::kDone : Rendered::kFailed;
    }
    if (!in_set(has_nfld, p_spec.letter)) return Rendered::kDone;
    if (pno > nump) return Rendered::kRanOut;
    // An argument the simulator cannot give in this form shows nothing.
    if (g_look_at_values == 0 || arg_conversion_readable(pno, p_spec.letter)) {
      char l_letter = p_spec.letter == 'x' ? 'h' : p_spec.letter == 'X' ? 'H' : p_spec.letter;
      const char *l_val = host_arg_text(pno, l_letter);
      if (g_look_at_values != 0 && (l_letter == 'b' || l_letter == 'B')) {
        l_val = arg_binary_digits(pno, l_val);
      }
      // The simulator gave no text: nothing to show.
      if (l_val) l_ok = p_out.field(p_spec, l_val);
    }
    ++pno;
    return l_ok ? Rendered::kDone : Rendered::kFailed;
  }
};

// The growable string as the output of render_conversion.
struct RStrOut {
  RStr *str;
  bool text(const char *p_text, size_t) { return expanding_strcat(str, p_text) != nullptr; }
  bool field(const ConvSpec &p_spec, const char *p_val, size_t = SIZE_MAX) {
    FmtInfo l_piece{p_spec.letter, p_spec.strip, p_spec.lalign, 0, p_spec.width, nullptr};
    char *l_field = format_val(&l_piece, p_val);
    if (!l_field) return false;
    bool l_ok = expanding_strcat(str, l_field) != nullptr;
    free(l_field);
    return l_ok;
  }
};

// The one-pass text as the output of render_conversion, and the walker's
// handler of render_message.
struct MessageOut {
  MessageText *out;
  TaskValues source;
  bool ran_out;
  SignatureValues *signature;  // notes where each value went; NULL: none wanted

  bool text(const char *p_text, size_t p_len) {
    if (!out->reserve(p_len)) {
      report_and_finish("ERROR(%s): can't expand string\n");
      return false;
    }
    out->append(p_text, p_len);
    return true;
  }
  bool field(const ConvSpec &p_spec, const char *p_val, size_t p_len = SIZE_MAX) {
    if (append_field(*out, p_spec, p_val, p_len)) return true;
    report_and_finish("ERROR(%s):Can't get memory to form output!\n");
    return false;
  }
  bool conversion(const ConvSpec &p_spec, const char *p_pct) {
    if (p_spec.failed) return text(p_pct, static_cast<size_t>(p_spec.next - p_pct));
    // Arguments that ran out print nothing, as a failure does.
    size_t l_start = out->size();
    Rendered l_done = render_conversion(p_spec, source, *this);
    ran_out = l_done == Rendered::kRanOut;
    if (signature && l_done == Rendered::kDone && p_spec.letter != '%') {
      signature->note(p_spec.letter, l_start, out->size());
    }
    return l_done == Rendered::kDone;
  }
};

// Appends the conversion fi over argument pn to output: the next argument,
// or -1 after a reported failure.
int insert_var(RStr *output, const FmtInfo *fi, int pn) {
  ConvSpec l_spec{fi->cvt_spec, fi->strip != 0, fi->lalign != 0, false, fi->width, nullptr};
  RStrOut l_out{output};
  TaskValues l_source{pn, INT_MAX, nullptr, 0};
  return render_conversion(l_spec, l_source, l_out) == Rendered::kDone ? l_source.pno : -1;
}

}  // namespace

char *render_pieces(const char *fmt, int nump, int start) {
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

bool render_message(const char *p_fmt, int p_nump, int p_start, MessageText &p_out,
                    bool *p_ran_out, const SiteValues *p_values) {
  MessageOut l_out{&p_out, {p_start, p_nump, p_values, p_start}, false, signature_values()};
  bool l_done = format_walk(p_fmt, l_out);
  if (p_ran_out) *p_ran_out = l_out.ran_out;
  return l_done;
}

namespace {

// The walker's handler of format_pieces: counts the pieces (out NULL), or
// writes them; fits turns false when an offset or a width does not fit.
struct PieceRecorder {
  const char *fmt;
  FormatPiece *out;
  uint32_t count;
  bool open;  // the last piece has its text and no conversion yet
  bool fits;

  FormatPiece *piece() { return out ? &out[count - 1] : nullptr; }
  static bool narrow(uint64_t p_value, uint16_t *p_to) {
    if (p_value > UINT16_MAX) return false;
    *p_to = static_cast<uint16_t>(p_value);
    return true;
  }
  bool text(const char *p_start, size_t p_len) {
    ++count;
    open = true;
    FormatPiece l_piece{};
    fits = fits && narrow(p_len, &l_piece.text_len) &&
           narrow(static_cast<size_t>(p_start - fmt) + p_len, &l_piece.next);
    if (out) *piece() = l_piece;
    return fits;
  }
  bool conversion(const ConvSpec &p_spec, const char *p_pct) {
    if (!open) {
      ++count;
      if (out) *piece() = FormatPiece{};
    }
    open = false;
    FormatPiece l_piece{};
    fits = fits && narrow(p_spec.width, &l_piece.width) &&
           narrow(static_cast<size_t>(p_spec.next - fmt), &l_piece.next);
    (void)p_pct;
    if (FormatPiece *l_to = piece()) {
      l_to->width = l_piece.width;
      l_to->next = l_piece.next;
      l_to->letter = p_spec.letter;
      l_to->flags = static_cast<uint8_t>(kPieceConversion | (p_spec.strip ? kPieceStrip : 0) |
                                         (p_spec.lalign ? kPieceLalign : 0) |
                                         (p_spec.failed ? kPieceFailed : 0));
    }
    return fits;
  }
};

}  // namespace

size_t format_pieces_size(const char *p_fmt) {
  if (!p_fmt) return 0;
  PieceRecorder l_count{p_fmt, nullptr, 0, false, true};
  if (!format_walk(p_fmt, l_count)) return 0;
  uint32_t l_room = l_count.count ? l_count.count : 1;
  return offsetof(FormatPieces, piece) + sizeof(FormatPiece) * l_room;
}

FormatPieces *format_pieces_in(const char *p_fmt, void *p_room) {
  auto *l_pieces = static_cast<FormatPieces *>(p_room);
  PieceRecorder l_write{p_fmt, l_pieces->piece, 0, false, true};
  format_walk(p_fmt, l_write);
  l_pieces->count = l_write.count;
  return l_pieces;
}

FormatPieces *format_pieces(const char *p_fmt) {
  size_t l_size = format_pieces_size(p_fmt);
  if (!l_size) return nullptr;
  void *l_room = mon_malloc(l_size);
  return l_room ? format_pieces_in(p_fmt, l_room) : nullptr;
}

void callsite_keep_parts(CallSite *p_site, int p_first, int p_nump) {
  size_t l_pieces = format_pieces_size(p_site->format);
  p_site->values = site_values_make(p_first, p_nump, l_pieces);
  if (!l_pieces) return;
  if (p_site->values) {
    p_site->pieces = format_pieces_in(p_site->format, site_values_room(p_site->values));
  } else {
    p_site->pieces = format_pieces(p_site->format);
  }
}

bool render_pieces_message(const char *p_fmt, const FormatPieces &p_pieces, int p_nump,
                           int p_start, MessageText &p_out, const SiteValues *p_values) {
  MessageOut l_out{&p_out, {p_start, p_nump, p_values, p_start}, false, signature_values()};
  const char *l_text = p_fmt;  // the run of the piece at hand
  for (uint32_t i = 0; i < p_pieces.count; ++i) {
    const FormatPiece &l_piece = p_pieces.piece[i];
    if (l_piece.text_len && !l_out.text(l_text, l_piece.text_len)) return false;
    const char *l_next = p_fmt + l_piece.next;
    if (l_piece.flags & kPieceConversion) {
      ConvSpec l_spec{l_piece.letter,          (l_piece.flags & kPieceStrip) != 0,
                      (l_piece.flags & kPieceLalign) != 0, (l_piece.flags & kPieceFailed) != 0,
                      l_piece.width,           l_next};
      if (!l_out.conversion(l_spec, l_text + l_piece.text_len)) return false;
    }
    l_text = l_next;
  }
  return true;
}

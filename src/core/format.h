// The format engine: the $dispmon format language, read by one walker and
// rendered over the current task call's arguments.
//
// format_walk is the one reader of the language. It hands each run of
// literal text and each conversion to a handler, and the handler decides
// what a piece means: parse_fmt's handler keeps the pieces as a list (the
// compile-time check counts and reports from it, and dispmon_parse renders
// it piece by piece), and render_message's handler renders each piece as it
// comes, with no list. Both renderers, and the recorder's when it prints a
// ring, carry out a conversion with the same code (render_conversion in
// conversion.h), so they give the same text.
//
// A piece with text is printed as it stands (literal text, or an invalid
// conversion with its source text); a piece without text is a conversion.
// Conversions of has_nfld take one task argument, those of no_nparam none.
// Fields are padded with blanks only: the '0' flag strips leading '0' and ' '
// characters and never pads with zeros.
#ifndef KESTRANE_CORE_FORMAT_H
#define KESTRANE_CORE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/conversion.h"

extern const char has_nfld[];
extern const char no_nparam[];

// Walks p_fmt (NULL reads as the empty format): p_handler.text(start, len)
// for each run of literal text, p_handler.conversion(spec, pct) for each
// conversion, its '%' at pct. A handler's false stops the walk, which then
// gives false.
template <typename Handler>
bool format_walk(const char *p_fmt, Handler &p_handler) {
  const char *l_pos = p_fmt ? p_fmt : "";
  while (*l_pos) {
    const char *l_pct = strchr(l_pos, '%');
    size_t l_run = l_pct ? static_cast<size_t>(l_pct - l_pos) : strlen(l_pos);
    if (l_run && !p_handler.text(l_pos, l_run)) return false;
    if (!l_pct) break;
    ConvSpec l_spec = scan_conversion(l_pct);
    if (!p_handler.conversion(l_spec, l_pct)) return false;
    l_pos = l_spec.next;
  }
  return true;
}

// --- the piece list ---

// One piece of a parsed format: literal text, a conversion, or an invalid
// conversion that keeps its source text.
typedef struct fmt_info {
  char cvt_spec;
  unsigned strip : 1;
  unsigned lalign : 1;
  unsigned failed : 1;
  uint64_t width;
  char *text;
} FmtInfo;

typedef struct fmt_array {
  FmtInfo **f;
  size_t used;
  size_t sz;
} FmtArray;

// The pieces of fmt in order, which the caller deletes with FmtArray_delete;
// NULL after an allocation failure has been reported and the simulator asked
// to finish.
FmtArray *parse_fmt(const char *fmt);
void FmtArray_delete(FmtArray *r);
char *substring(const char *s, const char *e);

// --- rendering ---

typedef struct rstr {
  char *str;
  size_t sz;
  size_t len;  // length of str, so that appending needs no strlen of it
} RStr;

RStr *RStr_new(size_t p_init_sz);
void RStr_delete(RStr *p_r);
RStr *expanding_strcat(RStr *p_r, const char *p_s);

// Renders fmt over the current task call's arguments start..nump from its
// piece list: the result is malloc'd and freed by the caller; NULL when the
// format wants more arguments than there are, or after a reported failure.
char *render_pieces(const char *fmt, int nump, int start);

struct SiteValues;
struct CallSite;

// The text of one message as the one-pass renderer builds it: on the stack up
// to 512 bytes, then on the heap. Always terminated.
class MessageText {
 public:
  MessageText() : buf_(stack_), cap_(sizeof stack_) { stack_[0] = '\0'; }
  ~MessageText() {
    if (buf_ != stack_) free(buf_);
  }
  MessageText(const MessageText &) = delete;
  MessageText &operator=(const MessageText &) = delete;

  const char *c_str() const { return buf_; }
  size_t size() const { return len_; }
  // Room for p_more more bytes; false when it cannot be had.
  bool reserve(size_t p_more) { return p_more < cap_ - len_ || grow(p_more); }
  // Appends within the room reserved.
  void append(const char *p_text, size_t p_len) {
    // Short texts (a blank between conversions, a value's digits) cost less
    // copied here than through a call of memcpy.
    char *l_to = buf_ + len_;
    if (p_len < 4) {
      for (size_t i = 0; i < p_len; ++i) l_to[i] = p_text[i];
    } else if (p_len <= 8) {
      memcpy(l_to, p_text, 4);  // two copies of four, which may overlap
      memcpy(l_to + p_len - 4, p_text + p_len - 4, 4);
    } else if (p_len <= 16) {
      memcpy(l_to, p_text, 8);
      memcpy(l_to + p_len - 8, p_text + p_len - 8, 8);
    } else {
      memcpy(l_to, p_text, p_len);
    }
    len_ += p_len;
    buf_[len_] = '\0';
  }
  void append_blanks(size_t p_count) {
    memset(buf_ + len_, ' ', p_count);
    len_ += p_count;
    buf_[len_] = '\0';
  }

 private:
  bool grow(size_t p_more);

  char stack_[512];
  char *buf_;
  size_t len_ = 0;
  size_t cap_;
};

// Appends p_val (of p_len bytes, or up to its end with SIZE_MAX) in the field
// of p_spec, as every conversion lays out its value: the '0' flag strips
// leading '0' and ' ' characters, blanks pad it to the width on the side
// that the '-' flag does not name. False, with nothing said, when the room
// cannot be had.
bool append_field(MessageText &p_out, const ConvSpec &p_spec, const char *p_val,
                  size_t p_len = SIZE_MAX);

// Renders p_fmt over the current task call's arguments p_start to p_nump into
// p_out in one pass, with no piece list: the same text as render_pieces. The
// format must not be the simulator's text, which value reads overwrite.
// False when nothing is to be printed: the arguments ran out (not reported
// here: *p_ran_out, when given, is set true), or room could not be had
// (reported, the simulator asked to finish).
// p_values, when given, are the call site's kept value handles.
bool render_message(const char *p_fmt, int p_nump, int p_start, MessageText &p_out,
                    bool *p_ran_out = nullptr, const SiteValues *p_values = nullptr);

// The pieces of a format that does not change (a call site's literal), kept
// so that its calls need not read the format again: each piece is a run of
// literal text followed by at most one conversion. A piece's run starts where
// the piece before it ends (the first at the format's start); offsets and
// widths are of 16 bits, so a format longer than that, or a wider field, is
// walked on every call instead.
struct FormatPiece {
  uint16_t text_len;  // the length of the literal run; the conversion's '%' follows it
  uint16_t next;      // offset of what follows the piece
  uint16_t width;     // the conversion's width
  char letter;        // the conversion's letter (0: the format ends inside it)
  uint8_t flags;      // kPieceConversion, kPieceStrip, kPieceLalign, kPieceFailed
};
constexpr uint8_t kPieceConversion = 1;
constexpr uint8_t kPieceStrip = 2;
constexpr uint8_t kPieceLalign = 4;
constexpr uint8_t kPieceFailed = 8;
struct FormatPieces {
  uint32_t count;
  FormatPiece piece[1];  // count of them (at least room for one)
};
// The bytes the pieces of p_fmt take (4-aligned room serves); 0 when the
// format cannot be kept as pieces (NULL, or its offsets or widths too large).
size_t format_pieces_size(const char *p_fmt);
// The pieces of p_fmt written into p_room, of format_pieces_size(p_fmt) > 0
// bytes.
FormatPieces *format_pieces_in(const char *p_fmt, void *p_room);
// Keeps in p_site the pieces of its literal format and its value arguments
// p_first to p_nump read through handles, in one block when it has both.
void callsite_keep_parts(CallSite *p_site, int p_first, int p_nump);
// The pieces of p_fmt in a block of their own, freed with free(); NULL when
// memory is short (nothing reported: the format is then walked on every call)
// or the format cannot be kept as pieces.
FormatPieces *format_pieces(const char *p_fmt);
// render_message of p_fmt through its pieces p_pieces (of format_pieces(p_fmt)):
// the same text, the same reports.
bool render_pieces_message(const char *p_fmt, const FormatPieces &p_pieces, int p_nump,
                           int p_start, MessageText &p_out,
                           const SiteValues *p_values = nullptr);

#endif

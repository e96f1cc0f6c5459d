// The format engine: a format of the $dispmon language parsed into pieces,
// and the pieces rendered over the current task call's arguments.
#ifndef KESTRANE_FORMAT_H
#define KESTRANE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

typedef struct rstr {
  char *str;
  size_t sz;
  size_t len;  // length of str, so that appending needs no strlen of it
} RStr;

extern const char has_nfld[];
extern const char no_nparam[];

// One conversion as the format language reads it, from its '%' on: the
// letter (0 when the format ends inside it), the flags and the width, whether
// it is invalid, and where the text after it starts. The one reader of
// conversions, for the piece list and the one-pass renderer alike.
struct ConvSpec {
  char letter;
  bool strip;
  bool lalign;
  bool failed;
  uint64_t width;
  const char *next;
};
ConvSpec scan_conversion(const char *p_pct);

FmtArray *parse_fmt(const char *fmt);
FmtArray *FmtArray_new(size_t init_sz);
FmtArray *FmtArray_add(FmtArray *f, FmtInfo *fmt);
void FmtArray_delete(FmtArray *r);
FmtInfo *FmtInfo_new(char cvt_spec, int strip, int lalign, uint64_t width, int failed, char *text);
void FmtInfo_delete(FmtInfo *fi);
FmtArray *add_fmt(FmtArray *f, const char *fmt, const char **end_pos);
char *substring(const char *s, const char *e);

RStr *RStr_new(size_t p_init_sz);
void RStr_delete(RStr *p_r);
RStr *expanding_strcat(RStr *p_r, const char *p_s);
int insert_var(RStr *output, const FmtInfo *fi, int pn);
char *format_val(const FmtInfo *fi, const char *val);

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
    memcpy(buf_ + len_, p_text, p_len);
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

// Renders p_fmt over the current task call's arguments p_start to p_nump into
// p_out in one pass, with no piece list: the same text as dispmon_parse. The
// format must not be the simulator's text, which value reads overwrite.
// False when nothing is to be printed: the arguments ran out (no report), or
// room could not be had (reported, the simulator asked to finish).
bool render_message(const char *p_fmt, int p_nump, int p_start, MessageText &p_out);

#endif

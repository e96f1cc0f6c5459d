// The format engine: a format of the $dispmon language parsed into pieces,
// and the pieces rendered over the current task call's arguments.
#ifndef KESTRANE_FORMAT_H
#define KESTRANE_FORMAT_H

#include <cstddef>
#include <cstdint>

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

#endif

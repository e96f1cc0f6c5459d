// One conversion of the format language, as it is read and as it is carried
// out. render_conversion is the renderer that every message text goes
// through, the task's at its call (format.cpp) and the recorder's when a ring
// is printed (recorder.cpp), so that both give the same text.
//
// What a conversion shows beyond its format comes from the source of its
// call, which gives:
//   const char *instance()   the name of the call's instance (kNoInstance for
//                            none)
//   uint64_t ticks()         the call's time in ticks
//   Rendered value(spec, out)  the conversion's value, put into out through
//                            out.field, and moves on to the next value;
//                            kRanOut when the call has no value left
// and its output gives text(start, len) and field(spec, value[, len]), each
// false when the room could not be had.
#ifndef KESTRANE_CORE_CONVERSION_H
#define KESTRANE_CORE_CONVERSION_H

#include <cstdint>
#include <cstring>

#include "core/numbers.h"

// One conversion as the format language reads it, from its '%' on: the
// letter (0 when the format ends inside it), the flags and the width, whether
// it is invalid, and where the text after it starts, as scan_conversion
// reads it.
struct ConvSpec {
  char letter;
  bool strip;
  bool lalign;
  bool failed;
  uint64_t width;
  const char *next;
};
ConvSpec scan_conversion(const char *p_pct);

enum class Rendered { kDone, kRanOut, kFailed };

// Carries out p_spec, a conversion that is not invalid, into p_out.
template <typename Source, typename Out>
Rendered render_conversion(const ConvSpec &p_spec, Source &p_source, Out &p_out) {
  bool l_ok;
  switch (p_spec.letter) {
    case '%':
      l_ok = p_out.text("%", 1);
      break;
    case 'm': {
      const char *l_name = p_source.instance();
      l_ok = p_out.text(l_name, strlen(l_name));
      break;
    }
    case 't': {
      char l_digits[kU64TextSize];
      l_ok = p_out.text(l_digits, write_u64(l_digits, p_source.ticks()));
      break;
    }
    default:
      return p_source.value(p_spec, p_out);
  }
  return l_ok ? Rendered::kDone : Rendered::kFailed;
}

#endif

// UTF-8 for every text the monitor writes where a reader expects it (the
// JSON record, the JUnit file, the signature line): which bytes form valid
// characters, and where a text may be cut without splitting one.
#ifndef KESTRANE_SINKS_UTF8_H
#define KESTRANE_SINKS_UTF8_H

#include <cstddef>

// The length of the valid UTF-8 character at p (of at most p_left bytes,
// p_left > 0), or 0 when none starts there: a stray continuation byte, an
// overlong form, a surrogate, a code beyond U+10FFFF or a character cut off.
size_t utf8_length(const unsigned char *p, size_t p_left);

// The longest start of p_text (of p_len bytes) that is at most p_max bytes
// long and does not end inside a valid character.
size_t utf8_cut(const char *p_text, size_t p_len, size_t p_max);

#endif

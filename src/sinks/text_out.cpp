/*
 * Appends text to the caller's buffer and moves it to the heap once it outgrows that. put reserves
 * room first; vprintf formats into the room left and reserves only if that was too small. Failure
 * sticks, so one failed() check after the last append covers them all.
 */
#include "sinks/text_out.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void *(*g_realloc)(void *, size_t) = realloc;

}  // namespace

void text_out_use(void *(*p_realloc)(void *, size_t)) { g_realloc = p_realloc ? p_realloc : realloc; }

TextOut::~TextOut() {
  if (data_ != stack_) free(data_);
}

bool TextOut::reserve(size_t p_more) {
  if (failed_) return false;
  if (cap_ - len_ >= p_more) return true;
  size_t l_cap = cap_ ? cap_ : 64;
  while (l_cap - len_ < p_more) {
    if (l_cap > static_cast<size_t>(-1) / 2) {
      failed_ = true;
      return false;
    }
    l_cap *= 2;
  }
  // The stack buffer is not realloc's to resize, so the first growth allocates afresh and copies
  // below.
  void *l_grown = g_realloc(data_ == stack_ ? nullptr : data_, l_cap);
  if (!l_grown) {
    failed_ = true;
    return false;
  }
  if (data_ == stack_ && len_) memcpy(l_grown, stack_, len_);
  data_ = static_cast<char *>(l_grown);
  cap_ = l_cap;
  return true;
}

void TextOut::put(const char *p_bytes, size_t p_len) {
  if (!reserve(p_len)) return;
  if (p_len) memcpy(data_ + len_, p_bytes, p_len);
  len_ += p_len;
}

void TextOut::put(const char *p_text) { put(p_text, strlen(p_text)); }

void TextOut::printf(const char *p_format, ...) {
  va_list l_args;
  va_start(l_args, p_format);
  vprintf(p_format, l_args);
  va_end(l_args);
}

void TextOut::vprintf(const char *p_format, va_list p_args) {
  if (failed_) return;
  va_list l_copy;
  // The first pass uses up the copy, leaving p_args for the second.
  va_copy(l_copy, p_args);
  // The room left holds the text and its NUL, or the text is made again in
  // room of its length.
  int l_n = vsnprintf(data_ + len_, cap_ - len_, p_format, l_copy);
  va_end(l_copy);
  if (l_n < 0) {
    failed_ = true;
    return;
  }
  size_t l_len = static_cast<size_t>(l_n);
  // Equal is too long, as the NUL needs a byte: 512 characters in 512 empty bytes grow to 1024.
  if (l_len >= cap_ - len_) {
    if (!reserve(l_len + 1)) return;
    vsnprintf(data_ + len_, cap_ - len_, p_format, p_args);
  }
  len_ += l_len;
}

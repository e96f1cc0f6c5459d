#include "core/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

char *copy_text(char *buf, size_t size, const char *text, size_t len) {
  if (len >= size) return mon_strdup(text);
  memcpy(buf, text, len + 1);
  return buf;
}

void release_copy(char *copy, const char *buf) {
  if (copy != buf) free(copy);
}

// One pass into the stack buffer gives the text, or its length when it is
// longer; a longer text gets a second pass into a buffer of its size.
char *format_text(char *p_stack, size_t p_size, const char *p_fmt, va_list p_args) {
  if (!p_fmt) return nullptr;
  va_list l_pass;
  va_copy(l_pass, p_args);
  int osize = vsnprintf(p_stack, p_size, p_fmt, l_pass);
  va_end(l_pass);
  if (osize < 0) return nullptr;
  if (static_cast<size_t>(osize) < p_size) return p_stack;
  char *l_text = static_cast<char *>(mon_malloc(static_cast<size_t>(osize) + 1));
  if (!l_text) return nullptr;
  va_copy(l_pass, p_args);
  vsnprintf(l_text, static_cast<size_t>(osize) + 1, p_fmt, l_pass);
  va_end(l_pass);
  return l_text;
}

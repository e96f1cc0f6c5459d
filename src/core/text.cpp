/*
 * Copies into the caller's buffer when the terminator fits too, else to the heap; release_copy
 * tells them apart by address.
 */
#include "core/text.h"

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

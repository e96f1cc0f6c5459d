// Short texts on the stack, longer ones on the heap.
#ifndef KESTRANE_CORE_TEXT_H
#define KESTRANE_CORE_TEXT_H

#include <cstddef>

// A copy of text (of length len) in buf when it fits, else from mon_strdup;
// NULL when that fails. Release it with release_copy.
char *copy_text(char *buf, size_t size, const char *text, size_t len);
void release_copy(char *copy, const char *buf);

#endif

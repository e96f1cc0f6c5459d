// Short texts on the stack, longer ones on the heap.
#ifndef KESTRANE_CORE_TEXT_H
#define KESTRANE_CORE_TEXT_H

#include <cstdarg>
#include <cstddef>

// A copy of text (of length len) in buf when it fits, else from mon_strdup;
// NULL when that fails. Release it with release_copy.
char *copy_text(char *buf, size_t size, const char *text, size_t len);
void release_copy(char *copy, const char *buf);

// The text of p_fmt over p_args: in p_stack (p_size bytes) when it fits,
// else from the heap (released with release_copy); NULL when it cannot be
// had, or p_fmt is NULL. p_args is walked through copies: the caller can walk
// it again.
char *format_text(char *p_stack, size_t p_size, const char *p_fmt, va_list p_args)
    __attribute__((format(printf, 3, 0)));

#endif

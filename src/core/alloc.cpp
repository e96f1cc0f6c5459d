/*
 * Plain forwards to the C library; a failed allocation reaches the caller as a null pointer.
 */
#include "core/alloc.h"

#include <cstdlib>
#include <cstring>

void *mon_malloc(std::size_t size) noexcept { return std::malloc(size); }

void *mon_realloc(void *ptr, std::size_t size) noexcept { return std::realloc(ptr, size); }

char *mon_strdup(const char *text) noexcept { return strdup(text); }

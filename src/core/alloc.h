// Every allocation of the library goes through these three calls, so that all
// out-of-memory paths can be exercised. They behave as malloc, realloc and
// strdup; memory from them is released with free.
#ifndef KESTRANE_CORE_ALLOC_H
#define KESTRANE_CORE_ALLOC_H

#include <cstddef>

void *mon_malloc(std::size_t size) noexcept;
void *mon_realloc(void *ptr, std::size_t size) noexcept;
char *mon_strdup(const char *text) noexcept;

#endif

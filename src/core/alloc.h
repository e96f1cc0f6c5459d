// Every allocation of the library goes through these three calls, so that all
// out-of-memory paths can be exercised. They behave as malloc, realloc and
// strdup; memory from them is released with free.
#ifndef KESTRANE_CORE_ALLOC_H
#define KESTRANE_CORE_ALLOC_H

#include <cstddef>

void *mon_malloc(std::size_t size) noexcept;
void *mon_realloc(void *ptr, std::size_t size) noexcept;
char *mon_strdup(const char *text) noexcept;

// Room for one more entry of a list of used entries in p_list, whose size
// p_size doubles (from p_first) when it is full. False, with the list as it
// was, when no memory is left; the caller says so.
template <typename T>
bool mon_room_for_one(T *&p_list, std::size_t p_used, std::size_t &p_size,
                      std::size_t p_first) noexcept {
  if (p_used < p_size) return true;
  std::size_t l_size = p_size ? 2 * p_size : p_first;
  void *l_grown = mon_realloc(static_cast<void *>(p_list), l_size * sizeof(T));
  if (!l_grown) return false;
  p_list = static_cast<T *>(l_grown);
  p_size = l_size;
  return true;
}

#endif

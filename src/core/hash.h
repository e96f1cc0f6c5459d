// The two hashes of the monitor's tables, each written here once: FNV-1a
// over a text, and the scramble of a pointer that places it in a table with
// open addressing. Hosts reach them through core/for_hosts.h.
#ifndef KESTRANE_CORE_HASH_H
#define KESTRANE_CORE_HASH_H

#include <cstddef>
#include <cstdint>

// The start of an FNV-1a hash of its own.
constexpr uint32_t kFnv1aBasis = 2166136261u;

// p_hash with one more byte.
constexpr uint32_t fnv1a_byte(uint32_t p_hash, unsigned char p_byte) {
  return (p_hash ^ p_byte) * 16777619u;
}

// The FNV-1a hash (32 bits) of p_text, continued from p_hash.
inline uint32_t fnv1a(const char *p_text, uint32_t p_hash = kFnv1aBasis) {
  for (auto *p = reinterpret_cast<const unsigned char *>(p_text); *p; ++p) {
    p_hash = fnv1a_byte(p_hash, *p);
  }
  return p_hash;
}

// The same, with the length of the text in *p_length.
inline uint32_t fnv1a_counted(const char *p_text, size_t *p_length) {
  uint32_t l_hash = kFnv1aBasis;
  size_t n = 0;
  for (; p_text[n]; ++n) l_hash = fnv1a_byte(l_hash, static_cast<unsigned char>(p_text[n]));
  *p_length = n;
  return l_hash;
}

// The first slot to try for p_key in a table of p_size slots (a power of
// two): the pointer's bits mixed by MurmurHash3's finalizer, so that
// neighbouring addresses spread over the table.
inline size_t pointer_slot(const void *p_key, size_t p_size) {
  auto l_bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_key));
  l_bits ^= l_bits >> 33;
  l_bits *= 0xff51afd7ed558ccdull;
  l_bits ^= l_bits >> 33;
  return static_cast<size_t>(l_bits) & (p_size - 1);
}

#endif

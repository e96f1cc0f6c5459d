// The layout of a hash table, for hasher.cpp and for white-box tests only.
// Users of the table see HASH_TBL as an opaque type.
#ifndef KESTRANE_CORE_HASHER_IMPL_H
#define KESTRANE_CORE_HASHER_IMPL_H

#include <cstdint>

#include "kestrane/hasher.h"

struct hash_ent {
  hash_ent *next;   // next entry of the same bucket
  uint32_t h_hash;  // full hash of key, so that growth needs no rehashing
  char *key;        // the table's own copy
  void *data;       // the caller's pointer, never read through
};

struct hash_tbl {
  int32_t size;   // number of buckets, a power of two
  int32_t mask;   // size - 1
  int32_t used;   // number of entries
  int32_t limit;  // grow when used exceeds this: (2 * size) / 3
  hash_ent **tbl;
};

// The number of entries above which a table of p_size buckets grows: two
// thirds of p_size, truncated.
int32_t growth_limit(int32_t p_size);
// The hash of a key, as stored in h_hash.
uint32_t hash_value(const char *key);

#endif

// The layout of a hash table, for hasher.cpp and for white-box tests only.
// Users of the table see HASH_TBL as an opaque type.
#ifndef KESTRANE_CORE_HASHER_IMPL_H
#define KESTRANE_CORE_HASHER_IMPL_H

#include <cstdint>

#include "kestrane/hasher.h"

struct hash_ent {
  hash_ent *next;   // next entry of the same bucket
  uint32_t h_hash;  // full hash of key, so that growth needs no rehashing
  uint32_t owned;   // 1: made by ht_put, key copy included; 0: placed by ht_put_entry
  char *key;        // the table's own copy, or the placing caller's key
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

// Adds p_entry, a block of the caller's (inside its data, typically), for
// p_key and p_data, as ht_put does but without allocating: the key is the
// caller's and must stay as it is while the entry is in the table. The table
// never frees such an entry (ht_rm_ent unlinks it, ht_delete leaves it).
void ht_put_entry(HASH_TBL *table, hash_ent *p_entry, char *p_key, void *p_data);

#endif

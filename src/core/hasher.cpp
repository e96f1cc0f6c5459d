// Chained hash table with power-of-two bucket counts.
//
// Invariants: size is a power of two and mask == size - 1; used counts the
// entries; each entry keeps its full hash, so growth relinks entries without
// hashing or allocating them. New entries go to the head of their chain.
#include "kestrane/hasher.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/hash.h"
#include "core/hasher_impl.h"

namespace {

// The largest bucket count that a signed 32-bit size can hold.
constexpr int kMaxLog2Buckets = 30;

hash_ent **new_buckets(int32_t count) {
  auto **heads = static_cast<hash_ent **>(mon_malloc(sizeof(hash_ent *) * static_cast<size_t>(count)));
  if (heads) {
    for (int32_t i = 0; i < count; ++i) heads[i] = nullptr;
  }
  return heads;
}

// Doubles the bucket count. On exhausted memory the table keeps its size.
void expand_table(HASH_TBL *table) {
  if (table->size > (1 << (kMaxLog2Buckets - 1))) return;
  int32_t n = 2 * table->size;
  hash_ent **heads = new_buckets(n);
  if (!heads) {
    perror("Not enough memory to expand hash table...");
    return;
  }
  for (int32_t i = 0; i < table->size; ++i) {
    hash_ent *e = table->tbl[i];
    while (e) {
      hash_ent *next = e->next;
      hash_ent **head = &heads[e->h_hash & static_cast<uint32_t>(n - 1)];
      e->next = *head;
      *head = e;
      e = next;
    }
  }
  free(table->tbl);
  table->tbl = heads;
  table->mask = n - 1;
  table->size = n;
  table->limit = growth_limit(n);
}

// Sets e's hash, key and data, and puts it at the head of its chain.
void link_entry(HASH_TBL *table, hash_ent *e, char *key, void *data);

}  // namespace

// FNV-1a over the key's bytes, then a finalizer that spreads every bit over
// the low bits a bucket index uses, so that names that differ in two
// neighbouring characters ("cpu_aB", "cpu_b!") land in different chains.
uint32_t hash_value(const char *key) {
  uint32_t h = fnv1a(key);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

int32_t growth_limit(int32_t p_size) {
  // Two thirds of up to 2^30 buckets; 2 * size overflows 32 bits from 2^30 on.
  return static_cast<int32_t>(2 * static_cast<int64_t>(p_size) / 3);
}

HASH_TBL *ht_new(unsigned int ht_size) noexcept {
  auto *table = static_cast<HASH_TBL *>(mon_malloc(sizeof(HASH_TBL)));
  if (!table) {
    perror("Not enough memory to create hash table...");
    return nullptr;
  }
  // A request of 0 has no bucket count; it is served as a request of 1.
  double request = ht_size == 0 ? 1.0 : static_cast<double>(ht_size);
  int k = static_cast<int>(std::log(request) / std::log(2.0) + 0.5);
  if (k > kMaxLog2Buckets) k = kMaxLog2Buckets;
  table->size = static_cast<int32_t>(1) << k;
  table->mask = table->size - 1;
  table->limit = growth_limit(table->size);
  table->used = 0;
  table->tbl = new_buckets(table->size);
  if (!table->tbl) {
    perror("Not enough memory to create hash table entries...");
    free(table);
    return nullptr;
  }
  return table;
}

void *ht_get(HASH_TBL *table, const char *key) noexcept {
  if (!table || !key) return nullptr;
  uint32_t h = hash_value(key);
  for (hash_ent *e = table->tbl[h & static_cast<uint32_t>(table->mask)]; e; e = e->next) {
    if (e->h_hash == h && strcmp(e->key, key) == 0) return e->data;
  }
  return nullptr;
}

void ht_put(HASH_TBL *table, char *key, void *data) noexcept {
  if (!table) return;
  if (!key) {
    fputs("hasher: an entry without a key is not added\n", stderr);
    return;
  }
  // The key copy lives in the same block, right after the entry.
  size_t l_len = strlen(key);
  auto *e = static_cast<hash_ent *>(mon_malloc(sizeof(hash_ent) + l_len + 1));
  if (!e) {
    perror("Not enough memory to add to hash table...");
    return;
  }
  char *copy = reinterpret_cast<char *>(e + 1);
  memcpy(copy, key, l_len + 1);
  e->owned = 1;
  link_entry(table, e, copy, data);
}

void ht_put_entry(HASH_TBL *table, hash_ent *p_entry, char *p_key, void *p_data) {
  p_entry->owned = 0;
  link_entry(table, p_entry, p_key, p_data);
}

namespace {

void link_entry(HASH_TBL *table, hash_ent *e, char *key, void *data) {
  e->h_hash = hash_value(key);
  e->key = key;
  e->data = data;
  hash_ent **head = &table->tbl[e->h_hash & static_cast<uint32_t>(table->mask)];
  e->next = *head;
  *head = e;
  if (++table->used > table->limit) expand_table(table);
}

}  // namespace

char *ht_rm_ent(HASH_TBL *table, char *key) noexcept {
  if (!table || !key) return nullptr;
  uint32_t h = hash_value(key);
  for (hash_ent **link = &table->tbl[h & static_cast<uint32_t>(table->mask)]; *link; link = &(*link)->next) {
    hash_ent *e = *link;
    if (e->h_hash == h && strcmp(e->key, key) == 0) {
      *link = e->next;
      --table->used;
      void *data = e->data;
      if (e->owned) free(e);
      return static_cast<char *>(data);
    }
  }
  return nullptr;
}

void *ht_sorted_list(HASH_TBL *table, int (*cmp)(const void *, const void *)) noexcept {
  int32_t used = table ? table->used : 0;
  auto **list = static_cast<void **>(mon_malloc(sizeof(void *) * (static_cast<size_t>(used) + 1)));
  if (!list) {
    perror("Not enough memory to list hash table...");
    return nullptr;
  }
  int32_t i = 0;
  for (int32_t b = 0; table && b < table->size; ++b) {
    for (hash_ent *e = table->tbl[b]; e; e = e->next) {
      if (e->data) list[i++] = e->data;
    }
  }
  if (i > used) {
    fputs("hasher: assertion \"i<=table->used\" failed\n", stderr);
    abort();
  }
  fflush(stdout);
  if (cmp) qsort(list, static_cast<size_t>(i), sizeof(void *), cmp);
  list[i] = nullptr;
  fflush(stdout);
  return list;
}

void ht_delete(HASH_TBL *table) noexcept {
  if (!table) return;
  for (int32_t b = 0; b < table->size; ++b) {
    hash_ent *e = table->tbl[b];
    while (e) {
      hash_ent *next = e->next;
      if (e->owned) free(e);
      e = next;
    }
  }
  free(table->tbl);
  free(table);
}

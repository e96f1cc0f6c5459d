/* hasher: a chained hash table from NUL-terminated string keys to untyped data.
 *
 * Keys are compared byte for byte (case-sensitive). The table owns its copies of
 * the keys; the data pointers belong to the caller and are never read or freed.
 * Every ht_put adds an entry, so a key put twice is found newest first. */
#ifndef KESTRANE_HASHER_H
#define KESTRANE_HASHER_H

#include "monitor_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct hash_tbl HASH_TBL;

/* A new empty table with about ht_size buckets (rounded to a power of two).
 * Returns NULL, after a message on standard error, when memory runs out. */
MON_API HASH_TBL *ht_new(unsigned int ht_size) MON_NOEXCEPT;

/* The data of the newest entry for key, or NULL when there is none (or key
 * is NULL). */
MON_API void *ht_get(HASH_TBL *table, const char *key) MON_NOEXCEPT;

/* Adds an entry for a copy of key; a NULL key is not added, after a message
 * on standard error. On exhausted memory a message goes to
 * standard error and the table is left as it was (or, when only the growth
 * failed, holds the new entry at its old size). */
MON_API void ht_put(HASH_TBL *table, char *key, void *data) MON_NOEXCEPT;

/* Removes the newest entry for key and returns its data, or NULL (also for a
 * NULL key). */
MON_API char *ht_rm_ent(HASH_TBL *table, char *key) MON_NOEXCEPT;

/* A malloc'd, NULL-terminated array of every non-NULL data pointer, sorted with
 * cmp (as qsort calls it; a NULL cmp leaves them unsorted). The caller frees the array with free. Returns NULL,
 * after a message on standard error, when memory runs out. */
MON_API void *ht_sorted_list(HASH_TBL *table, int (*cmp)(const void *, const void *)) MON_NOEXCEPT;

/* Frees the table, its entries and its key copies; the data is not touched. */
MON_API void ht_delete(HASH_TBL *table) MON_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif

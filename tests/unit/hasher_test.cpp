/*
 * Checks a chained hash table with string keys, both through its calls and by looking into its
 * fields and chains. ht_put allocates an entry and ht_put_entry links one that the caller owns;
 * either can then grow the table, which relinks the chains. The data stay the caller's, so lookups
 * are compared by address. host::alloc::arm(n) makes the nth allocation fail until disarm(), and
 * host::StderrCapture catches the messages that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/hasher.h"
#include "kestrane/monitor.h"
#include "core/hasher_impl.h"
#include "host.h"

namespace {

// A request to ht_new with the size and growth limit it must give; the limit is two thirds of the
// size rounded down, as 256 * 2 / 3 = 170.
struct SizeCase {
  unsigned request;
  int32_t size;
  int32_t limit;
};

// Rounding goes to the nearer power of two by ratio, not always upward: 300 gives 256, and the
// step to 512 lies between 362 and 363, as 256 * sqrt(2) is about 362.04. A request of 0 still
// gives one bucket.
TEST(HashTable, BucketCountIsTheRequestRoundedToAPowerOfTwo) {
  const SizeCase cases[] = {{0, 1, 0},     {1, 1, 0},     {2, 2, 1},     {3, 4, 2},
                            {5, 4, 2},     {6, 8, 5},     {256, 256, 170}, {300, 256, 170},
                            {362, 256, 170}, {363, 512, 341}};
  for (const SizeCase &c : cases) {
    HASH_TBL *t = ht_new(c.request);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, c.size) << "request " << c.request;
    EXPECT_EQ(t->mask, c.size - 1) << "request " << c.request;
    EXPECT_EQ(t->limit, c.limit) << "request " << c.request;
    EXPECT_EQ(t->used, 0);
    ht_delete(t);
  }
}

// The new entry is counted first and growth needs more than the limit: entry 170 still fits 256
// buckets, entry 171 brings 512, and entry 342 passes 341 and brings 1024.
TEST(HashTable, GrowsAfterTheInsertionThatCrossesTwoThirds) {
  HASH_TBL *t = ht_new(256);
  std::vector<std::string> keys;
  for (int i = 0; i < 400; ++i) keys.push_back("unit" + std::to_string(i));
  // The table keeps the addresses of these strings as data, so keys must be complete before the
  // first put; a later push_back could move them.
  for (int i = 0; i < 400; ++i) {
    ht_put(t, keys[static_cast<size_t>(i)].data(), &keys[static_cast<size_t>(i)]);
    int entries = i + 1;
    int32_t expected = entries <= 170 ? 256 : entries <= 341 ? 512 : 1024;
    ASSERT_EQ(t->size, expected) << "after entry " << entries;
  }
  EXPECT_EQ(t->limit, 682);
  for (std::string &k : keys) EXPECT_EQ(ht_get(t, k.c_str()), &k);
  ht_delete(t);
}

// One bucket has limit 0, so the first entry already doubles the table; entry 2 then passes limit
// 1 and entry 3 passes limit 2.
TEST(HashTable, OneBucketTableGrowsOnEveryEarlyPut) {
  HASH_TBL *t = ht_new(1);
  char a[] = "a", b[] = "b", c[] = "c";
  const int32_t sizes[] = {2, 4, 8};
  const int32_t limits[] = {1, 2, 5};
  char *keys[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    ht_put(t, keys[i], keys[i]);
    EXPECT_EQ(t->size, sizes[i]);
    EXPECT_EQ(t->limit, limits[i]);
  }
  ht_delete(t);
}

TEST(HashTable, DuplicateKeysAreFoundNewestFirstUntilGrowthReversesThem) {
  // Both entries share one chain; growth relinks a chain in reverse order.
  HASH_TBL *t = ht_new(1);
  char key[] = "k";
  int older = 1, newer = 2;
  ht_put(t, key, &older);  // grows to 2 buckets
  EXPECT_EQ(t->size, 2);
  ht_put(t, key, &newer);  // grows to 4: the two swap
  EXPECT_EQ(t->size, 4);
  EXPECT_EQ(ht_get(t, "k"), &older);

  // Eight buckets have limit 5, so these two puts cause no growth and the newer entry stays in
  // front; removing it uncovers the older one.
  HASH_TBL *u = ht_new(8);
  ht_put(u, key, &older);
  ht_put(u, key, &newer);
  EXPECT_EQ(ht_get(u, "k"), &newer);
  EXPECT_EQ(static_cast<void *>(ht_rm_ent(u, key)), &newer);
  EXPECT_EQ(ht_get(u, "k"), &older);
  EXPECT_EQ(static_cast<void *>(ht_rm_ent(u, key)), &older);
  EXPECT_EQ(ht_get(u, "k"), nullptr);
  EXPECT_EQ(u->used, 0);
  ht_delete(u);
  ht_delete(t);
}

// A removal returns the data pointer of the entry it unlinks, or null without a match, in which
// case the count stays as it was.
TEST(HashTable, RemovalUnlinksOnlyTheMatchingEntry) {
  HASH_TBL *t = ht_new(1);  // keep everything in few chains
  std::vector<std::string> keys = {"", "abc", "x", "y", "z"};
  for (std::string &k : keys) ht_put(t, k.data(), &k);
  char absent[] = "absent";
  EXPECT_EQ(ht_rm_ent(t, absent), nullptr);
  EXPECT_EQ(t->used, 5);
  EXPECT_EQ(static_cast<void *>(ht_rm_ent(t, keys[3].data())), &keys[3]);
  EXPECT_EQ(t->used, 4);
  EXPECT_EQ(ht_get(t, "y"), nullptr);
  EXPECT_EQ(ht_get(t, ""), &keys[0]);  // the empty key is a key like any other
  for (size_t i : {0u, 1u, 2u, 4u}) EXPECT_EQ(ht_get(t, keys[i].c_str()), &keys[i]);
  ht_delete(t);
}

// The comparator gets the addresses of two list slots, as with qsort, hence the extra dereference
// before strcmp.
int compare_strings(const void *a, const void *b) {
  return strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// The order comes from the data, not the keys: "three" carries "a" and is listed first. Null ends
// the list, so an entry with null data would cut it short if it were included. The caller frees
// the list.
TEST(HashTable, SortedListLeavesOutNullDataAndEndsInNull) {
  HASH_TBL *t = ht_new(4);
  char k1[] = "one", k2[] = "two", k3[] = "three", k4[] = "four";
  char d1[] = "b", d2[] = "c", d3[] = "a";
  ht_put(t, k1, d1);
  ht_put(t, k2, d2);
  ht_put(t, k3, d3);
  ht_put(t, k4, nullptr);
  auto **list = static_cast<char **>(ht_sorted_list(t, compare_strings));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> got;
  for (char **p = list; *p; ++p) got.emplace_back(*p);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
  free(list);

  HASH_TBL *empty = ht_new(2);
  auto **none = static_cast<void **>(ht_sorted_list(empty, compare_strings));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0], nullptr);
  free(none);
  ht_delete(empty);
  ht_delete(t);
}

// Two entries stay far below the limit, so the mask remains 1023. The bytes 0xff and 0x80 are
// negative where char is signed; ht_put and hash_value must still agree on them.
TEST(HashTable, EntryLandsInTheBucketOfItsStoredHash) {
  HASH_TBL *t = ht_new(1024);
  char key[] = "abc", high[] = "\xff\x80";
  ht_put(t, key, key);
  ht_put(t, high, high);
  for (const char *k : {"abc", "\xff\x80"}) {
    uint32_t h = hash_value(k);
    const hash_ent *e = t->tbl[h & 1023u];
    while (e && strcmp(e->key, k) != 0) e = e->next;
    ASSERT_NE(e, nullptr) << k;
    EXPECT_EQ(e->h_hash, h);
  }
  ht_delete(t);
}

// Names that differ in two characters: under h * 33 + byte, "aB" and "b!"
// collide, and so does every pair whose two characters trade 33 for 1. No two
// distinct names of two printable characters may share a hash, and 16384 unit
// names of one family must spread over the buckets.
TEST(HashTable, NamesThatDifferInTwoCharactersDoNotCollide) {
  // Under h * 33 + byte the two meet in one sum: 97 * 33 + 66 = 98 * 33 + 33 = 3267.
  EXPECT_NE(hash_value("aB"), hash_value("b!"));
  std::vector<uint32_t> hashes;
  for (char a = ' '; a <= '~'; ++a) {
    for (char b = ' '; b <= '~'; ++b) hashes.push_back(hash_value(std::string{a, b}.c_str()));
  }
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end());

  HASH_TBL *t = ht_new(256);
  std::vector<std::string> names;
  for (int i = 0; i < 128; ++i) {
    for (int j = 0; j < 128; ++j) names.push_back("unit_" + std::string{char(i), char(j)} + "_x");
  }
  // Keys are C strings, so a name with a zero byte would be cut short and clash with others; 127 *
  // 127 = 16129 names remain.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string &n) { return n.find('\0') != std::string::npos; }),
              names.end());
  for (std::string &n : names) ht_put(t, n.data(), n.data());
  // 16129 entries pass the limit of 10922 for 16384 buckets, so the table ends at 32768, about one
  // entry for every two buckets; a chain above 10 would mean clustering.
  int longest = 0;
  for (int32_t b = 0; b < t->size; ++b) {
    int len = 0;
    for (const hash_ent *e = t->tbl[b]; e; e = e->next) ++len;
    longest = std::max(longest, len);
  }
  EXPECT_LE(longest, 10) << "in " << t->size << " buckets";
  for (const std::string &n : names) EXPECT_EQ(ht_get(t, n.c_str()), n.data());
  ht_delete(t);
}

// Doubling 1 << 30 gives 2^31, which int32_t cannot hold, so the last case catches a limit worked
// out with a plain 32-bit size * 2 / 3.
TEST(HashTable, GrowthLimitIsTwoThirdsUpToTheLargestTable) {
  const std::pair<int32_t, int32_t> cases[] = {
      {1, 0}, {2, 1}, {256, 170}, {512, 341}, {1 << 29, 357913941}, {1 << 30, 715827882}};
  for (auto [size, limit] : cases) EXPECT_EQ(growth_limit(size), limit) << size;
  // The largest request: its limit is worked out before the bucket array,
  // which cannot be had here.
  host::StderrCapture err;
  host::alloc::arm(2);
  EXPECT_EQ(ht_new(1u << 30), nullptr);
  host::alloc::disarm();
  EXPECT_EQ(err.take().rfind("Not enough memory to create hash table entries...: ", 0), 0u);
}

TEST(HashTable, DeleteLeavesTheDataAlone) {
  HASH_TBL *t = ht_new(2);
  auto *data = static_cast<char *>(malloc(8));
  strcpy(data, "kept");
  char key[] = "k";
  ht_put(t, key, data);
  ht_delete(t);
  EXPECT_STREQ(data, "kept");
  free(data);
}

// Entries placed by their owner (the unit table's records are their own
// entries) live beside allocated ones: found, listed, grown and removed the
// same way, never allocated nor freed by the table (ASan checks the frees).
TEST(HashTable, PlacedEntriesAreNeverAllocatedNorFreedByTheTable) {
  HASH_TBL *t = ht_new(1);
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back("placed" + std::to_string(i));
  // Sized in full beforehand, because the table links these entries by address and moving them
  // would break its chains.
  std::vector<hash_ent> placed(keys.size());
  std::vector<int> data(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    ht_put_entry(t, &placed[i], &keys[i][0], &data[i]);
    // This array ends with each pass of the loop, which ht_put allows because its entry holds a
    // copy of the key.
    char own[] = "own";
    if (i == 5) ht_put(t, own, &data[0]);
  }
  EXPECT_EQ(t->used, 21);
  EXPECT_GE(t->size, 32);  // grown past two thirds, relinking the placed entries too
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(ht_get(t, keys[i].c_str()), &data[i]) << keys[i];
    EXPECT_EQ(placed[i].key, keys[i].c_str());  // the owner's key, no copy
  }
  char own[] = "own";
  EXPECT_EQ(ht_get(t, own), &data[0]);
  // The list has one item for each entry, not for each distinct pointer: &data[0] appears twice,
  // under "placed0" and "own".
  auto **list = static_cast<void **>(ht_sorted_list(t, nullptr));
  ASSERT_NE(list, nullptr);
  size_t n = 0;
  while (list[n]) ++n;
  EXPECT_EQ(n, 21u);
  free(list);
  EXPECT_EQ(ht_rm_ent(t, &keys[3][0]), reinterpret_cast<char *>(&data[3]));
  EXPECT_EQ(ht_get(t, keys[3].c_str()), nullptr);
  EXPECT_EQ(ht_get(t, keys[4].c_str()), &data[4]);
  ht_delete(t);  // frees "own"'s entry only; the placed ones are the vector's
}

struct OomCase {
  const char *what;
  int nth;  // which allocation fails
  const char *message;
};

TEST(HashTable, ExhaustedMemoryIsReportedAndLeavesTheTableAsItWas) {
  {
    // Both messages land in one capture, so the first is expected at the start of the text and the
    // second after a newline.
    host::StderrCapture err;
    host::alloc::arm(1);
    EXPECT_EQ(ht_new(8), nullptr);
    host::alloc::arm(2);
    EXPECT_EQ(ht_new(8), nullptr);
    host::alloc::disarm();
    std::string text = err.take();
    EXPECT_EQ(text.rfind("Not enough memory to create hash table...: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nNot enough memory to create hash table entries...: "), std::string::npos)
        << text;
  }
  // With limit 0 even the first put tries to grow, so arm(2) below reaches the growth right after
  // the entry's own allocation.
  HASH_TBL *t = ht_new(1);
  char a[] = "a", b[] = "b";
  {
    host::StderrCapture err;
    host::alloc::arm(1);  // the entry, which holds the key copy
    ht_put(t, a, a);
    host::alloc::disarm();
    EXPECT_EQ(t->used, 0);
    EXPECT_EQ(ht_get(t, "a"), nullptr);
    EXPECT_EQ(err.take(), "Not enough memory to add to hash table...: Cannot allocate memory\n");
    host::alloc::arm(2);  // the growth of the bucket array
    ht_put(t, b, b);
    host::alloc::disarm();
    // The entry was linked before the growth failed, so it is kept and found in the single bucket.
    EXPECT_EQ(t->used, 1);
    EXPECT_EQ(t->size, 1);
    EXPECT_EQ(ht_get(t, "b"), b);
    EXPECT_EQ(err.take(), "Not enough memory to expand hash table...: Cannot allocate memory\n");
    host::alloc::arm(1);
    EXPECT_EQ(ht_sorted_list(t, compare_strings), nullptr);
    host::alloc::disarm();
    EXPECT_NE(err.take().find("Not enough memory to list hash table...: "), std::string::npos);
  }
  ht_delete(t);
}

// Unlike the empty key, a null key is refused: ht_put reports it, while ht_get and ht_rm_ent just
// return null.
TEST(HashTable, NullKeyFindsAndAddsNothing) {
  HASH_TBL *t = ht_new(4);
  char a[] = "a";
  ht_put(t, a, a);
  {
    host::StderrCapture err;
    ht_put(t, nullptr, a);
    EXPECT_EQ(err.take(), "hasher: an entry without a key is not added\n");
  }
  EXPECT_EQ(t->used, 1);
  EXPECT_EQ(ht_get(t, nullptr), nullptr);
  EXPECT_EQ(ht_rm_ent(t, nullptr), nullptr);
  EXPECT_EQ(ht_get(t, "a"), a);
  void **list = static_cast<void **>(ht_sorted_list(t, nullptr));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], nullptr);
  free(list);
  ht_delete(t);
}

}  // namespace

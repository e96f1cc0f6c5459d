// Fuzzes the hash table against a reference model: for each key, the data of
// its entries in the order a lookup meets them.
//
// Input: the first byte is the bucket request of ht_new; the operations run to
// the first NUL, and each later NUL-separated field is one more key of the
// pool (after the empty key, a 1000-character key and a binary-looking one).
// Each operation byte: bits 0-1 the operation (put, get, remove, sorted list),
// bits 2-4 the key of the pool, bit 5 put NULL data.
//
// Model rules: a put goes first for its key; get and remove take the first;
// a growth of the table reverses the order of every key's entries, because
// entries of one chain move, in order, to the head of their new chain.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "kestrane/hasher.h"
#include "kestrane/monitor.h"
#include "core/hasher_impl.h"

namespace {

constexpr size_t kPoolSize = 8;

[[noreturn]] void fail(const char *what, const std::string &key) {
  fprintf(stderr, "hasher fuzz: %s (key of %zu bytes)\n", what, key.size());
  abort();
}

int cmp_data(const void *a, const void *b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(*static_cast<void *const *>(a));
  uintptr_t y = reinterpret_cast<uintptr_t>(*static_cast<void *const *>(b));
  return x < y ? -1 : x > y ? 1 : 0;
}

void *data_of(uintptr_t id) { return reinterpret_cast<void *>(id); }

void check_shape(const HASH_TBL *t, size_t entries) {
  bool power_of_two = t->size > 0 && (t->size & (t->size - 1)) == 0;
  if (!power_of_two || t->mask != t->size - 1 || t->limit != (2 * t->size) / 3)
    fail("table shape broken", "");
  if (static_cast<size_t>(t->used) != entries) fail("entry count differs", "");
  if (t->used > t->limit) fail("table did not grow past its limit", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::vector<std::string> pool = {"", std::string(1000, 'k'), "\x01\xff\x80\x7f" "bin\x1b[0m"};
  size_t ops_end = 1;
  while (ops_end < size && data[ops_end] != 0) ++ops_end;
  std::string key;
  for (size_t i = ops_end + 1; i < size && pool.size() < kPoolSize; ++i) {
    if (data[i] == 0) {
      pool.push_back(key);
      key.clear();
    } else {
      key += static_cast<char>(data[i]);
    }
  }
  if (ops_end + 1 < size && pool.size() < kPoolSize) pool.push_back(key);

  HASH_TBL *t = ht_new(data[0]);
  if (!t) fail("ht_new failed", "");
  std::map<std::string, std::deque<uintptr_t>> model;
  size_t entries = 0;
  uintptr_t next_id = 1;
  check_shape(t, entries);

  for (size_t i = 1; i < ops_end; ++i) {
    unsigned op = data[i];
    const std::string &k = pool[((op >> 2) & 7) % pool.size()];
    std::vector<char> writable(k.begin(), k.end());
    writable.push_back('\0');
    switch (op & 3) {
      case 0: {
        uintptr_t id = (op & 32) ? 0 : next_id++;
        int32_t old_size = t->size;
        ht_put(t, writable.data(), data_of(id));
        model[k].push_front(id);
        ++entries;
        if (t->size != old_size) {
          if (t->size != 2 * old_size) fail("growth did not double the table", k);
          for (auto &m : model) std::reverse(m.second.begin(), m.second.end());
        }
        break;
      }
      case 1: {
        auto it = model.find(k);
        void *want = it == model.end() || it->second.empty() ? nullptr : data_of(it->second.front());
        if (ht_get(t, k.c_str()) != want) fail("ht_get differs from the model", k);
        break;
      }
      case 2: {
        auto it = model.find(k);
        void *want = nullptr;
        if (it != model.end() && !it->second.empty()) {
          want = data_of(it->second.front());
          it->second.pop_front();
          --entries;
        }
        if (ht_rm_ent(t, writable.data()) != want) fail("ht_rm_ent differs from the model", k);
        break;
      }
      default: {
        std::vector<void *> want;
        for (const auto &m : model) {
          for (uintptr_t id : m.second) {
            if (id) want.push_back(data_of(id));
          }
        }
        std::sort(want.begin(), want.end(), [](void *a, void *b) { return cmp_data(&a, &b) < 0; });
        auto **list = static_cast<void **>(ht_sorted_list(t, cmp_data));
        if (!list) fail("ht_sorted_list failed", "");
        size_t n = 0;
        while (list[n]) ++n;
        bool same = n == want.size() && std::equal(want.begin(), want.end(), list);
        free(list);
        if (!same) fail("ht_sorted_list differs from the model", "");
        break;
      }
    }
    check_shape(t, entries);
  }
  ht_delete(t);
  return 0;
}

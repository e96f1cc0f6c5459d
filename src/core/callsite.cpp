// The call-site records, in an open-addressed table keyed by the call's
// tf_getinstance() pointer.
//
// Invariant: g_slots holds g_size slots (a power of two, or 0 before the first
// record), at most three quarters of them used; a used slot points to its record. The
// last record found is kept aside, since a call asks for its own record
// several times (the worker, the tag string, %m). The records' texts are
// kept once each, in a second open-addressed table (g_texts, g_texts_size
// slots, at most three quarters of them used), and freed with the records.
#include "core/callsite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/hash.h"
#include "core/hasher_impl.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/origin.h"

const char kNoInstance[] = "pli callback";
const char kSiteTagFixed[] = "fixed";
const char kSiteTagString[] = "string";

namespace {

CallSite **g_slots = nullptr;
size_t g_size = 0;
size_t g_used = 0;
CallSite *g_last = nullptr;
char **g_texts = nullptr;
size_t g_texts_size = 0;
size_t g_texts_used = 0;

CallSite *find(const void *p_key) {
  if (!g_size) return nullptr;
  for (size_t i = pointer_slot(p_key, g_size);; i = (i + 1) & (g_size - 1)) {
    if (!g_slots[i]) return nullptr;
    if (g_slots[i]->key == p_key) return g_slots[i];
  }
}

void insert(CallSite *p_site) {
  size_t i = pointer_slot(p_site->key, g_size);
  while (g_slots[i]) i = (i + 1) & (g_size - 1);
  g_slots[i] = p_site;
}

// Room for one more entry in an open-addressed table of p_used entries in
// *p_size slots, kept at most p_quarters quarters full: doubles it (64 slots
// at first) and puts each entry back with p_place. False when the table
// cannot grow.
template <typename T, typename Place>
bool make_room_in(T ***p_slots, size_t *p_size, size_t p_used, size_t p_quarters, Place p_place) {
  if (4 * (p_used + 1) <= p_quarters * *p_size) return true;
  size_t l_size = *p_size ? 2 * *p_size : 64;
  auto **l_slots = static_cast<T **>(mon_malloc(sizeof(T *) * l_size));
  if (!l_slots) return false;
  memset(l_slots, 0, sizeof(T *) * l_size);
  T **l_old = *p_slots;
  size_t l_old_size = *p_size;
  *p_slots = l_slots;
  *p_size = l_size;
  for (size_t i = 0; i < l_old_size; ++i) {
    if (l_old[i]) p_place(l_old[i]);
  }
  free(l_old);
  return true;
}

// The records' table: at most three quarters full. A call finds its record
// without a search when it is the last one found, as the calls of a loop are.
bool make_room() { return make_room_in(&g_slots, &g_size, g_used, 3, insert); }

// The slot of p_text in g_texts, or the free slot where it belongs.
size_t text_slot(const char *p_text) {
  size_t i = hash_value(p_text) & (g_texts_size - 1);
  while (g_texts[i] && strcmp(g_texts[i], p_text) != 0) i = (i + 1) & (g_texts_size - 1);
  return i;
}

// The texts' table, searched only when a site is checked: at most three
// quarters full too.
bool make_text_room() {
  return make_room_in(&g_texts, &g_texts_size, g_texts_used, 3,
                      [](char *p_text) { g_texts[text_slot(p_text)] = p_text; });
}

// The shared copy of p_text, made when there is none; NULL when memory runs out.
const char *shared_text(const char *p_text) {
  if (g_texts_size) {
    if (const char *l_found = g_texts[text_slot(p_text)]) return l_found;
  }
  if (!make_text_room()) return nullptr;
  char *l_copy = mon_strdup(p_text);
  if (!l_copy) return nullptr;
  g_texts[text_slot(l_copy)] = l_copy;
  ++g_texts_used;
  return l_copy;
}

void clear(CallSite *p_site) {
  // The pieces live in the values' block when there are values.
  free(p_site->values ? static_cast<void *>(p_site->values) : p_site->pieces);
  p_site->pieces = nullptr;
  p_site->values = nullptr;
  free(p_site->scope);
  p_site->scope = nullptr;
  p_site->nump = -1;
  p_site->instance = p_site->unit = p_site->format = nullptr;
  p_site->tag = nullptr;
  p_site->tag_value = 0;
  p_site->unit_ref = UnitRef{};
}

}  // namespace

CallSite *callsite_make() {
  const void *l_key = tf_getinstance();
  if (!l_key) return nullptr;
  if (CallSite *l_site = find(l_key)) {
    clear(l_site);  // checked again: what it learns now counts
    return l_site;
  }
  if (!make_room()) return nullptr;
  auto *l_site = static_cast<CallSite *>(mon_malloc(sizeof(CallSite)));
  if (!l_site) return nullptr;
  if (g_used == 0) at_end_of_run(kEndRelease, callsite_release_all);
  l_site->key = l_key;
  l_site->instance = l_site->unit = l_site->format = nullptr;
  l_site->pieces = nullptr;
  l_site->values = nullptr;
  l_site->scope = nullptr;
  clear(l_site);
  insert(l_site);
  ++g_used;
  return l_site;
}

CallSite *callsite_current() {
  if (!g_used || !host_on_simulator_thread()) return nullptr;
  // A message with an instance of its own is not the current call site's.
  if (const MessageOrigin *l_origin = message_origin()) {
    if (l_origin->instance) return nullptr;
  }
  const void *l_key = tf_getinstance();
  if (!l_key) return nullptr;
  if (g_last && g_last->key == l_key) return g_last;
  CallSite *l_site = find(l_key);
  if (l_site) g_last = l_site;
  return l_site;
}

void callsite_set_text(const char **p_field, const char *p_text) {
  *p_field = p_text ? shared_text(p_text) : nullptr;
}

SiteValues *site_values_make(int p_first, int p_nump, size_t p_room) {
  if (p_nump < p_first) return nullptr;
  auto l_count = static_cast<uint32_t>(p_nump - p_first + 1);
  SiteValues *l_values = nullptr;  // had at the first value read through a handle
  for (uint32_t i = 0; i < l_count; ++i) {
    HostBits l_bits{};
    const void *l_handle = host_arg_bits(p_first + static_cast<int>(i), &l_bits);
    if (!l_handle) continue;
    if (!l_values) {
      size_t l_size = offsetof(SiteValues, handle) +
                      (sizeof(const void *) + sizeof(uint32_t)) * l_count + p_room;
      l_values = static_cast<SiteValues *>(mon_malloc(l_size));
      if (!l_values) return nullptr;
      memset(l_values, 0, l_size);
      l_values->count = l_count;
    }
    l_values->handle[i] = l_handle;
    uint32_t l_shape = l_bits.width < kSiteValueSigned ? l_bits.width : 0;
    if (l_bits.is_signed) l_shape |= kSiteValueSigned;
    memcpy(reinterpret_cast<unsigned char *>(l_values->handle + l_count) + sizeof l_shape * i,
           &l_shape, sizeof l_shape);
  }
  return l_values;
}

size_t callsite_count() { return g_used; }

void callsite_release_all() {
  for (size_t i = 0; i < g_size; ++i) {
    if (!g_slots[i]) continue;
    clear(g_slots[i]);
    free(g_slots[i]);
  }
  free(g_slots);
  g_slots = nullptr;
  g_size = g_used = 0;
  g_last = nullptr;
  for (size_t i = 0; i < g_texts_size; ++i) free(g_texts[i]);
  free(g_texts);
  g_texts = nullptr;
  g_texts_size = g_texts_used = 0;
}

const char *current_instance_name() {
  // A message with an origin of its own names its instance.
  if (const MessageOrigin *l_origin = message_origin()) {
    if (l_origin->instance) return l_origin->instance;
  }
  // A checked call site keeps the name it had when it was checked.
  if (const CallSite *l_site = callsite_current()) {
    if (l_site->instance) return l_site->instance;
  }
  // Icarus aborts in tf_mipname when no task call is current (a callback), so
  // ask tf_getinstance first: NULL means there is no instance name. A call
  // from another thread than the simulator's has none.
  if (!host_on_simulator_thread() || !tf_getinstance()) return nullptr;
  return tf_mipname();
}

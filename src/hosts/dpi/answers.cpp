// The question of the macros `DISPMON and `WRITEMON, answered per call
// site: the answers kept per thread, and the DPI functions of the question
// and its send (kestrane_dispmon_wanted, kestrane_dispmon_ask and the two
// sends of an asked question).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/for_hosts.h"
#include "core/host.h"
#include "hosts/dpi/dpi_call.h"
#include "hosts/dpi/kestrane_dpi.h"
#include "kestrane/monitor.h"

namespace {

// A call site of `DISPMON asks with its scope, its unit and its tag, and
// these stay the same from one run of the site to the next. The answer for
// tags 0 to 47 is kept per thread under that key, with the generation of
// the answers it was made in (g_generation): while the generation stays
// the same, a run of the site reads its answer back without the lock, the
// call record or the unit table. Each thread keeps its own answers, so the
// lock still serializes all that reads or changes the monitor's state; an
// answer read while another thread changes the enables is the answer from
// before the change, as if the question came first. Warnings, errors and
// tags out of range always reach the monitor and are never kept.
//
// While no scope rule exists, the answer is the same in every scope: it is
// kept for any scope, at the place of its unit and tag, and found without
// asking the simulator for the scope. Under rules it is kept for its scope,
// at the place of its unit, tag and scope. A rule changes the generation, so
// an answer for any scope is never read under rules.

// Changes whenever the monitor says that an answer may have changed
// (host_filter_changed), under the lock; read without it. Never 0, so that a
// zero-filled kept answer is never good.
std::atomic<uint32_t> g_generation{1};

constexpr unsigned kKeptBits = 9;
constexpr unsigned kKeptAnswers = 1u << kKeptBits;
constexpr size_t kKeptUnit = 38;  // longer unit names are asked every time

struct KeptAnswer {
  const void *scope;    // NULL: any scope
  uint32_t generation;  // 0: empty
  int32_t tag;
  uint32_t hash;  // of the unit name
  uint8_t length;
  uint8_t wanted;
  char unit[kKeptUnit];
};

// FNV-1a over the unit name; its length in *p_length.
inline uint32_t unit_hash(const char *p_unit, size_t *p_length) {
  return fnv1a_counted(p_unit, p_length);
}

// The place of an answer for p_scope (NULL: any scope).
inline KeptAnswer &kept_entry(KeptAnswer *p_answers, const void *p_scope, uint32_t p_hash,
                              int p_tag) {
  uint32_t l_key = p_hash ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_scope) >> 4);
  l_key = (l_key + static_cast<uint32_t>(p_tag)) * 2654435761u;
  return p_answers[l_key >> (32 - kKeptBits)];
}

// Whether p_entry holds the answer for p_scope, p_unit and p_tag now.
inline bool kept_for(const KeptAnswer &p_entry, uint32_t p_generation, const void *p_scope,
                     const char *p_unit, uint32_t p_hash, size_t p_length, int p_tag) {
  if (p_entry.generation != p_generation || p_entry.hash != p_hash ||
      p_entry.scope != p_scope || p_entry.tag != p_tag || p_entry.length != p_length) {
    return false;
  }
  for (size_t i = 0; i < p_length; ++i) {
    if (p_entry.unit[i] != p_unit[i]) return false;
  }
  return true;
}

// A question answered yes keeps its unit and tag in a slot of a small ring,
// and the answer names the slot: the send that follows hands the answer back
// with the formatted text. A $sformatf argument that sends a message of its
// own takes the next slot, so the outer one stays. An answer names its slot
// by its low bits; the slot remembers the answer it was filled for.
constexpr unsigned kSlots = 16;
constexpr size_t kSlotUnit = 48;

struct AskedSlot {
  int answer;  // 0: empty
  int tag;
  bool has_unit;  // false: the unit was NULL (C code)
  char *unit;     // own_unit, or a malloc'd copy of a longer name
  char own_unit[kSlotUnit];
};

// What a thread keeps: its answers and its slots, made at its first question.
struct ThreadKept {
  KeptAnswer answers[kKeptAnswers];
  AskedSlot slots[kSlots];
  int last_answer;
};

// This thread's, or NULL before its first question. A pointer that every
// question reads, so it is reached in one load.
__attribute__((tls_model("initial-exec"))) thread_local ThreadKept *t_kept = nullptr;

// Releases what the thread kept when it ends.
struct KeptOwner {
  bool armed = false;
  ~KeptOwner() {
    ThreadKept *l_kept = t_kept;
    if (!l_kept) return;
    t_kept = nullptr;
    for (AskedSlot &s : l_kept->slots) {
      if (s.unit != s.own_unit) free(s.unit);
    }
    free(l_kept);
  }
};
thread_local KeptOwner t_owner;

// What this thread keeps, made now when it has nothing yet; NULL when
// memory runs out.
ThreadKept *thread_kept() {
  if (t_kept) return t_kept;
  auto *l_kept = static_cast<ThreadKept *>(core_malloc(sizeof(ThreadKept)));
  if (!l_kept) return nullptr;
  memset(static_cast<void *>(l_kept), 0, sizeof(ThreadKept));
  t_owner.armed = true;
  t_kept = l_kept;
  return l_kept;
}

// A question whose unit finds no memory to be kept ends the run, as a unit
// record that finds none does.
[[noreturn]] void question_out_of_memory() {
  core_line("ERROR(monitor):No memory to keep the unit of a message");
  exit(1);
}

// Keeps p_unit and p_tag in the next slot of this thread; the answer that
// names it.
int keep_question(const char *p_unit, int p_tag) {
  ThreadKept *l_kept = thread_kept();
  if (!l_kept) question_out_of_memory();
  int l_answer = l_kept->last_answer == INT32_MAX ? 1 : l_kept->last_answer + 1;
  l_kept->last_answer = l_answer;
  AskedSlot &l_slot = l_kept->slots[static_cast<unsigned>(l_answer) % kSlots];
  l_slot.answer = l_answer;
  l_slot.tag = p_tag;
  l_slot.has_unit = p_unit != nullptr;
  if (!p_unit) return l_answer;
  size_t l_length = strlen(p_unit);
  if (l_slot.unit != l_slot.own_unit) free(l_slot.unit);
  l_slot.unit = l_slot.own_unit;
  if (l_length >= kSlotUnit) {
    l_slot.unit = static_cast<char *>(core_malloc(l_length + 1));
    if (!l_slot.unit) question_out_of_memory();
  }
  memcpy(l_slot.unit, p_unit, l_length + 1);
  return l_answer;
}

// The slot of p_answer when it still holds that question; NULL when it
// never did or a later question took it.
const AskedSlot *asked_slot(int p_answer) {
  const ThreadKept *l_kept = t_kept;
  if (p_answer <= 0 || !l_kept) return nullptr;
  const AskedSlot &l_slot = l_kept->slots[static_cast<unsigned>(p_answer) % kSlots];
  return l_slot.answer == p_answer ? &l_slot : nullptr;
}

// The question asked of the monitor, under the lock, for tags 0 to 47; the
// answer is kept for the caller's site when it can be (this copy serves the
// process, the run goes on, the unit name is short enough). Whether it serves
// is settled when the library is loaded, at its boot.
[[gnu::noinline]] bool ask_monitor(const char *p_unit, int p_tag) {
  size_t l_length = 0;
  uint32_t l_hash = p_unit ? unit_hash(p_unit, &l_length) : 0;
  ThreadKept *l_kept = p_unit ? thread_kept() : nullptr;
  KeptAnswer *l_answers = l_kept ? l_kept->answers : nullptr;
  bool l_keep = l_answers && l_length < kKeptUnit;
  bool l_wanted = false;
  dpi_run(Prints::kYes, {}, [&] {
    l_wanted = cDispmonWanted(p_unit, p_tag) != 0;
    if (!l_keep || !monitor_serving_copy()) return;
    // Under rules the answer is its scope's; a call without a scope (C code
    // on a thread of its own) keeps none, since NULL names any scope.
    const bool l_by_scope = core_rules_by_scope();
    const void *l_scope = l_by_scope ? dpi_current_call()->scope : nullptr;
    if (!l_scope && l_by_scope) return;
    KeptAnswer &l_entry = kept_entry(l_answers, l_scope, l_hash, p_tag);
    l_entry.scope = l_scope;
    l_entry.generation = g_generation.load(std::memory_order_acquire);
    l_entry.tag = p_tag;
    l_entry.hash = l_hash;
    l_entry.length = static_cast<uint8_t>(l_length);
    l_entry.wanted = l_wanted ? 1 : 0;
    memcpy(l_entry.unit, p_unit, l_length);
  });
  return l_wanted;
}

// The answer kept for p_unit at p_tag (0 to 47) for any scope: 1 wanted, 0
// not, -1 none is kept. The path of every suppressed `DISPMON while no scope
// rule exists: a few loads, and no call.
[[gnu::always_inline]] inline int kept_for_any_scope(const char *p_unit, int p_tag) {
  ThreadKept *l_kept = t_kept;
  if (!l_kept || !p_unit) return -1;
  KeptAnswer *l_answers = l_kept->answers;
  uint32_t l_generation = g_generation.load(std::memory_order_acquire);
  size_t l_length;
  uint32_t l_hash = unit_hash(p_unit, &l_length);
  const KeptAnswer &l_any = kept_entry(l_answers, nullptr, l_hash, p_tag);
  if (kept_for(l_any, l_generation, nullptr, p_unit, l_hash, l_length, p_tag)) {
    return l_any.wanted;
  }
  return -1;
}

// Whether a message of p_unit at p_tag (0 to 47) is wanted, given p_kept,
// what kept_for_any_scope said: the answer kept for the caller's scope, else
// the monitor's.
[[gnu::noinline]] bool wanted_here(const char *p_unit, int p_tag, int p_kept) {
  if (p_kept >= 0) return p_kept != 0;
  if (ThreadKept *l_kept = t_kept; l_kept && p_unit) {
    KeptAnswer *l_answers = l_kept->answers;
    uint32_t l_generation = g_generation.load(std::memory_order_acquire);
    size_t l_length;
    uint32_t l_hash = unit_hash(p_unit, &l_length);
    svScope l_scope = svGetScope();
    const KeptAnswer &l_here = kept_entry(l_answers, l_scope, l_hash, p_tag);
    if (kept_for(l_here, l_generation, l_scope, p_unit, l_hash, l_length, p_tag)) {
      return l_here.wanted != 0;
    }
  }
  return ask_monitor(p_unit, p_tag);
}

// Warnings, errors and tags out of range reach the monitor whatever the enables.
inline bool always_sent(int p_tag) { return !core_answer_keepable(p_tag); }

// The question of the macros past its first look: the answer for the caller's
// scope or the monitor's, and the slot of a message that is wanted.
[[gnu::noinline]] int ask_further(const char *p_unit, int p_tag, int p_kept) {
  if (!always_sent(p_tag) && !wanted_here(p_unit, p_tag, p_kept)) return 0;
  return keep_question(p_unit, p_tag);
}

// The send of an asked question: p_answer's unit and tag, with p_msg as the
// text. An answer whose slot is gone gets one line, with the text.
template <typename Handler>
void send_asked(const char *p_file, int p_line, int p_answer, const char *p_msg,
                const char *p_what, Handler p_handler) {
  const AskedSlot *l_slot = asked_slot(p_answer);
  if (!l_slot) {
    dpi_run(Prints::kYes, {}, [&] {
      core_line("ERROR(%s): answer %d names no question of this thread that is still kept "
                "(%u are); the message: %s\n",
                p_what, p_answer, kSlots, p_msg ? p_msg : "NULL");
    });
    return;
  }
  dpi_run(Prints::kYes,
          {dpi_text(l_slot->has_unit ? l_slot->unit : nullptr), dpi_int(l_slot->tag),
           dpi_text(kFormatAsIs), dpi_text(p_msg)},
          p_handler, p_file, p_line);
}

}  // namespace

void host_filter_changed() {
  uint32_t l_next = g_generation.load(std::memory_order_relaxed) + 1;
  g_generation.store(l_next ? l_next : 1, std::memory_order_release);
}

svBit kestrane_dispmon_wanted(const char *unit, int tag) noexcept {
  if (!always_sent(tag)) {
    int l_kept = kept_for_any_scope(unit, tag);
    return l_kept >= 0 ? static_cast<svBit>(l_kept) : wanted_here(unit, tag, l_kept) ? 1 : 0;
  }
  svBit l_wanted = 0;
  dpi_run(Prints::kYes, {}, [&] { l_wanted = cDispmonWanted(unit, tag) ? 1 : 0; });
  return l_wanted;
}

int kestrane_dispmon_ask(const char *unit, int tag) noexcept {
  int l_kept = always_sent(tag) ? 1 : kept_for_any_scope(unit, tag);
  return l_kept == 0 ? 0 : ask_further(unit, tag, l_kept);
}

void kestrane_dispmon_asked(const char *file, int line, int answer, const char *msg) noexcept {
  send_asked(file, line, answer, msg, "dispmon_asked", [] { do_dispmon_mon(); });
}

void kestrane_writemon_asked(const char *file, int line, int answer, const char *msg) noexcept {
  send_asked(file, line, answer, msg, "writemon_asked", [] { do_writemon_mon(); });
}

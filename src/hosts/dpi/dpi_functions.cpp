// The DPI-C front end: each DPI function runs the handler of its system task
// on a call made of its own arguments, and the TF routines below read that
// call. So a message, an enable change or a limit goes the same road as
// through the system tasks: the same filter, line writer, limits and notices.
//
// A message comes formatted from the SystemVerilog side; it is handed to
// $dispmon's handler as the format "%s" with the text as its one value, so
// the text is printed as it is, '%' included.
//
// One lock serializes the DPI functions: a multi-threaded model may call them
// from several threads, and the monitor's state is not guarded otherwise.
// Once the monitor has ended the run (internal finish), the functions that
// print do nothing, so nothing more of that time step is printed; those that
// only read the state still answer.
//
// The TF routines have hidden visibility, so the monitor's calls bind inside
// the library; tf_strgettime, tf_dofinish, mc_scan_plusargs and io_printf are
// the shared ones of vpi_common/tf_over_vpi.cpp.
#include "hosts/dpi/kestrane_dpi.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <veriuser.h>

#include "core/for_hosts.h"
#include "hosts/dpi/dpi_call.h"
#include "hosts/dpi/dpi_verilated.h"
#include "hosts/vpi_common/vpi_common.h"
#include "kestrane/monitor.h"

namespace {

bool g_first_call_seen = false;
bool g_drop_top = false;  // Verilator puts "TOP." in front of every scope name
const char kFormatAsIs[] = "%s";

// The boot line, when the simulator loads the library, as a PLI 1.0 loader
// prints it; the task table is not needed here. Nothing else is asked of the
// simulator yet: its model and command line may not exist before it starts.
__attribute__((constructor)) void boot() { monitor_pli_boot(); }

// What the simulator tells once it runs: which simulator it is.
void first_call() {
  if (g_first_call_seen) return;
  g_first_call_seen = true;
  s_vpi_vlog_info l_info{};
  if (vpi_get_vlog_info(&l_info) && l_info.product) {
    g_drop_top = strcmp(l_info.product, "Verilator") == 0;
  }
  // A model whose own errors the library cannot read says so once, after
  // the start-up notices: those errors then do not fail the result.
  if (const char *l_why = vlt_unreadable()) {
    core_notice("the model's own errors are not counted: %s", l_why);
  }
}

DpiArg text(const char *p_text) { return DpiArg{DpiArg::kText, p_text, 0, nullptr}; }
DpiArg integer(int p_value) { return DpiArg{DpiArg::kInt, nullptr, p_value, nullptr}; }
DpiArg output(int *p_out) { return DpiArg{DpiArg::kOutput, nullptr, 0, p_out}; }

enum class Prints { kYes, kNo };

// Runs p_handler with a call of the given arguments as the current one; its
// location is p_file:p_line when the caller names it.
template <typename Handler>
void run(Prints p_prints, std::initializer_list<DpiArg> p_args, Handler p_handler,
         const char *p_file = nullptr, int p_line = 0) {
  struct Work {
    Prints prints;
    Handler *handler;
  } l_work{p_prints, &p_handler};
  DpiCall l_call{};
  l_call.scope = svGetScope();
  l_call.file = p_file;
  l_call.line = p_line;
  for (const DpiArg &a : p_args) l_call.args[l_call.nargs++] = a;
  dpi_run_call(&l_call, [](void *p_data) {
    auto *l_work = static_cast<Work *>(p_data);
    first_call();
    if (l_work->prints == Prints::kYes && dpi_run_ended()) return;
    (*l_work->handler)();
  }, &l_work);
}

// The argument p_n of the current call, or NULL.
const DpiArg *arg(PLI_INT32 p_n) {
  const DpiCall *l_call = dpi_current_call();
  if (!l_call || p_n < 1 || p_n > l_call->nargs) return nullptr;
  return &l_call->args[p_n - 1];
}

// --- the question of the macros, answered per call site ---
//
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
  uint32_t l_hash = 2166136261u;
  size_t n = 0;
  for (; p_unit[n]; ++n) l_hash = (l_hash ^ static_cast<uint8_t>(p_unit[n])) * 16777619u;
  *p_length = n;
  return l_hash;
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
  run(Prints::kYes, {}, [&] {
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
    run(Prints::kYes, {}, [&] {
      core_line("ERROR(%s): answer %d names no question of this thread that is still kept "
                 "(%u are); the message: %s\n",
                 p_what, p_answer, kSlots, p_msg ? p_msg : "NULL");
    });
    return;
  }
  run(Prints::kYes,
      {text(l_slot->has_unit ? l_slot->unit : nullptr), integer(l_slot->tag),
       text(kFormatAsIs), text(p_msg)},
      p_handler, p_file, p_line);
}

}  // namespace

void host_filter_changed() {
  uint32_t l_next = g_generation.load(std::memory_order_relaxed) + 1;
  g_generation.store(l_next ? l_next : 1, std::memory_order_release);
}

// --- the DPI functions ---

void kestrane_dispmon(const char *unit, int tag, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_dispmon_mon(); });
}

void kestrane_writemon(const char *unit, int tag, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_writemon_mon(); });
}

void kestrane_dispmon_at(const char *file, int line, const char *unit, int tag,
                         const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_dispmon_mon(); }, file, line);
}

void kestrane_writemon_at(const char *file, int line, const char *unit, int tag,
                          const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_writemon_mon(); }, file, line);
}

svBit kestrane_dispmon_enabled(const char *unit, int tag) noexcept {
  svBit l_enabled = 0;
  // Asking may build the unit table, whose start-up notices then name the
  // caller's instance.
  run(Prints::kYes, {}, [&] { l_enabled = cDispmonEnabled(unit, tag) ? 1 : 0; });
  return l_enabled;
}

void kestrane_ch_dispmon(const char *unit, int tag, int value) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(value)}, [] { do_ch_dispmon(); });
}

void kestrane_parse_ch_dispmon(const char *spec) noexcept {
  run(Prints::kYes, {text(spec)}, [] { parse_ch_dispmon(); });
}

void kestrane_check_num_dispmon_errors(int *count) noexcept {
  run(Prints::kNo, {output(count)}, [] { check_num_dispmon_errors(); });
}

void kestrane_check_mon(int *finish_type, int *pending) noexcept {
  run(Prints::kNo, {output(finish_type), output(pending)}, [] { check_mon(); });
}

void kestrane_enable_dispmon_finish(int value) noexcept {
  run(Prints::kNo, {integer(value)}, [] { enable_dispmon_finish(); });
}

void kestrane_dispmon_expect(const char *unit, int tag, int count, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(count), text(msg)},
      [] { do_dispmon_expect(); });
}

void kestrane_ch_dispmon_scope(const char *pattern, const char *unit, int tag,
                               int value) noexcept {
  run(Prints::kYes, {text(pattern), text(unit), integer(tag), integer(value)},
      [] { do_ch_dispmon_scope(); });
}

void kestrane_dispmon_waive(const char *unit, int tag, const char *msg,
                            const char *pattern) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(msg), text(pattern)},
      [] { do_dispmon_waive(); });
}

void kestrane_dispmon_require(const char *unit, int tag, int count) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(count)}, [] { do_dispmon_require(); });
}

svBit kestrane_dispmon_wanted(const char *unit, int tag) noexcept {
  if (!always_sent(tag)) {
    int l_kept = kept_for_any_scope(unit, tag);
    return l_kept >= 0 ? static_cast<svBit>(l_kept) : wanted_here(unit, tag, l_kept) ? 1 : 0;
  }
  svBit l_wanted = 0;
  run(Prints::kYes, {}, [&] { l_wanted = cDispmonWanted(unit, tag) ? 1 : 0; });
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

void kestrane_dispmon_recorder(const char *unit) noexcept {
  run(Prints::kYes, {text(unit)}, [] { do_dispmon_recorder(); });
}

// --- the TF routines over the current call ---

TF_LOCAL PLI_INT32 tf_nump(void) {
  const DpiCall *l_call = dpi_current_call();
  return l_call ? l_call->nargs : 0;
}

// Texts are literal strings to the handlers; integers are read-only values and
// outputs read-write variables, as the task's arguments would be.
TF_LOCAL PLI_INT32 tf_typep(PLI_INT32 narg) {
  const DpiArg *l_arg = arg(narg);
  if (!l_arg) return tf_nullparam;
  switch (l_arg->kind) {
    case DpiArg::kText: return tf_string;
    case DpiArg::kInt: return tf_readonly;
    case DpiArg::kOutput: return tf_readwrite;
  }
  return tf_nullparam;
}

// The text of a string argument; NULL for the others. The text belongs to the
// simulator for the duration of the DPI call.
TF_LOCAL char *tf_getcstringp(int nparam) {
  const DpiArg *l_arg = arg(nparam);
  return l_arg && l_arg->kind == DpiArg::kText ? const_cast<char *>(l_arg->text) : nullptr;
}

TF_LOCAL PLI_INT32 tf_getp(PLI_INT32 n) {
  const DpiArg *l_arg = arg(n);
  if (!l_arg) return 0;
  if (l_arg->kind == DpiArg::kInt) return l_arg->value;
  if (l_arg->kind == DpiArg::kOutput && l_arg->out) return *l_arg->out;
  return 0;
}

// A string argument gives its text for every letter, as a literal string does.
TF_LOCAL char *tf_strgetp(PLI_INT32 n, PLI_INT32) { return tf_getcstringp(n); }

// 0 when the value was written into an output; 1 for the other arguments.
TF_LOCAL PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  const DpiArg *l_arg = arg(n);
  if (!l_arg || l_arg->kind != DpiArg::kOutput || !l_arg->out) return 1;
  *l_arg->out = value;
  return 0;
}

// The scope of the current DPI call without the simulator's own wrapper, so
// that the monitor drops the top module as it does for a system task:
// Verilator's "TOP.top.u0" gives "top.u0", shown as "u0".
TF_LOCAL char *tf_mipname(void) {
  const DpiCall *l_call = dpi_current_call();
  if (!l_call || !l_call->scope) return nullptr;
  const char *l_name = svGetNameFromScope(l_call->scope);
  if (!l_name) return nullptr;
  if (g_drop_top && strncmp(l_name, "TOP.", 4) == 0) l_name += 4;
  return const_cast<char *>(l_name);
}

TF_LOCAL PLI_BYTE8 *tf_getinstance(void) { return reinterpret_cast<PLI_BYTE8 *>(dpi_current_call()); }

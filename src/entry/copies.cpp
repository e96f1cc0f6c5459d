// One monitor per process: the claim at boot, the search for the copy that
// serves, and the record that this copy gives to the others (copies.h).
//
// Invariant: at most one of g_serving and g_elsewhere is set, and once set
// neither changes again, so every call of this copy goes the same way for
// the rest of the run. Before either is set, calls that find no monitor to
// reach are ignored, never served with TF routines that are not there.
#include "entry/copies.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/host.h"
#include "core/serial.h"
#include "core/text.h"
#include "core/units.h"
#include "entry/entry.h"
#include "kestrane/monitor.h"

namespace {

bool g_serving = false;                     // this copy's tasks are registered
const monitor_copy *g_elsewhere = nullptr;  // the copy that serves, when another

const char *own_file() {
  Dl_info l_info{};
  if (!dladdr(reinterpret_cast<void *>(&monitor_serving_copy), &l_info) || !l_info.dli_fname)
    return "";
  return l_info.dli_fname;
}

// This copy's own entry points, each under the monitor's lock (serial.h),
// whichever copy the caller reached; a row of ENTRY_C_FREE without it.
const monitor_copy &own_record() {
  static const monitor_copy l_record = [] {
    monitor_copy l_copy{};
    l_copy.size = sizeof(monitor_copy);
    l_copy.file = own_file();
#define ENTRY_C_FREE(name, returns, parameters, arguments, unserved, family) \
  l_copy.name = entry::name;
#define ENTRY_C(name, returns, parameters, arguments, unserved, family) \
  l_copy.name = Serialized<entry::name>::call;
#define CHECKTF(name) l_copy.name = Serialized<entry::name>::call;
#define SHARED_CHECKTF(name)
#define LOCAL_CHECKTF(name)
#define NO_CHECKTF
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) \
  checktf l_copy.calltf = Serialized<entry::calltf>::call;
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  checktf l_copy.calltf = Serialized<entry::calltf>::call;
#include "kestrane/entry_points.def"
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF
    return l_copy;
  }();
  return l_record;
}

using ServingFn = const monitor_copy *(*)() noexcept;

// Asks every loaded object that exports monitor_serving_copy, other than
// this copy, whether it serves. The main program is left out: a simulator
// that links the monitor into itself has only that one.
int ask_object(struct dl_phdr_info *p_info, size_t, void *p_found) {
  const char *l_name = p_info->dlpi_name;
  if (!l_name || !*l_name) return 0;
  void *l_handle = dlopen(l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!l_handle) return 0;
  // The handle's lookup may answer from a dependency of the object; that
  // copy is asked too, and asking twice is harmless.
  auto l_fn = reinterpret_cast<ServingFn>(dlsym(l_handle, "monitor_serving_copy"));
  const monitor_copy *l_copy = nullptr;
  if (l_fn && l_fn != &monitor_serving_copy) l_copy = l_fn();
  dlclose(l_handle);  // the simulator or a dependency still holds the object
  if (!l_copy || l_copy->size < sizeof(monitor_copy)) return 0;
  *static_cast<const monitor_copy **>(p_found) = l_copy;
  return 1;
}

// The number of objects the dynamic loader has loaded so far; 0 when it
// does not say.
int read_loads(struct dl_phdr_info *p_info, size_t p_size, void *p_loads) {
  if (p_size >= offsetof(struct dl_phdr_info, dlpi_adds) + sizeof p_info->dlpi_adds)
    *static_cast<unsigned long long *>(p_loads) = p_info->dlpi_adds;
  return 1;
}

unsigned long long loads_so_far() {
  unsigned long long l_loads = 0;
  dl_iterate_phdr(read_loads, &l_loads);
  return l_loads;
}

const monitor_copy *find_serving_copy() {
  const monitor_copy *l_found = nullptr;
  dl_iterate_phdr(ask_object, &l_found);
  return l_found;
}

// Calls held while no copy had booted: the C calls that change something
// (messages, enables, expectations), in the order they came, each with its
// own copy of its texts; a message is held as the text it formats to.
enum class HeldKind { kMessage, kEnables, kExpect };

struct HeldCall {
  HeldKind kind;
  int add_newline;  // a message: 1 for cDispmon, 0 for cWritemon
  int tag;
  int number;       // the value of an enables change, the count of an expectation
  char *unit;
  char *text;       // the message's text, or the expectation's (NULL: any)
  HeldCall *next;
};

HeldCall *g_held = nullptr;
HeldCall **g_held_end = &g_held;
unsigned long g_dropped = 0;  // calls that could not be held (memory ran out)

char *copy_or_null(const char *p_text, bool *p_ok) {
  if (!p_text) return nullptr;
  char *l_copy = mon_strdup(p_text);
  if (!l_copy) *p_ok = false;
  return l_copy;
}

void free_held(HeldCall *p_call) {
  free(p_call->unit);
  free(p_call->text);
  free(p_call);
}

// Appends a call, or counts it dropped when its copy cannot be made.
void hold(HeldKind p_kind, int p_add_newline, const char *p_unit, int p_tag, int p_number,
          char *p_text, bool p_ok) {
  auto *l_call = static_cast<HeldCall *>(mon_malloc(sizeof(HeldCall)));
  if (l_call) {
    *l_call = HeldCall{p_kind, p_add_newline, p_tag, p_number, nullptr, p_text, nullptr};
    l_call->unit = copy_or_null(p_unit, &p_ok);
  }
  if (!l_call || !p_ok) {
    if (l_call) free_held(l_call);
    else free(p_text);
    ++g_dropped;
    return;
  }
  *g_held_end = l_call;
  g_held_end = &l_call->next;
}

// Sends a held text through p_to as a message of its own format "%s".
void send_text(const monitor_copy *p_to, int p_add_newline, const char *p_unit, int p_tag,
               const char *p_format, ...) {
  va_list l_args;
  va_start(l_args, p_format);
  p_to->cDomon(p_add_newline, p_unit, p_tag, p_format, l_args);
  va_end(l_args);
}

// Hands every held call to p_to, in order. A call made while one is handed
// on finds p_to serving, and so comes after the held ones.
void deliver_held(const monitor_copy *p_to) {
  while (HeldCall *l_call = g_held) {
    g_held = l_call->next;
    if (!g_held) g_held_end = &g_held;
    switch (l_call->kind) {
      case HeldKind::kMessage:
        send_text(p_to, l_call->add_newline, l_call->unit, l_call->tag, "%s",
                  l_call->text ? l_call->text : "");
        break;
      case HeldKind::kEnables:
        p_to->ch_dispmon(l_call->unit, l_call->tag, l_call->number);
        break;
      case HeldKind::kExpect:
        p_to->dispmon_expect(l_call->unit, l_call->tag, l_call->number, l_call->text);
        break;
    }
    free_held(l_call);
  }
}

// Asks every other loaded copy to hand over the calls it holds.
int pull_held(struct dl_phdr_info *p_info, size_t, void *p_to) {
  const char *l_name = p_info->dlpi_name;
  if (!l_name || !*l_name) return 0;
  void *l_handle = dlopen(l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!l_handle) return 0;
  using DeliverFn = void (*)(const monitor_copy *) noexcept;
  auto l_fn = reinterpret_cast<DeliverFn>(dlsym(l_handle, "monitor_deliver_held"));
  if (l_fn && l_fn != &monitor_deliver_held) l_fn(static_cast<const monitor_copy *>(p_to));
  dlclose(l_handle);
  return 0;
}

// At the end of the process: the calls still held found no monitor.
struct HeldAtExit {
  ~HeldAtExit() {
    unsigned long l_count = g_dropped;
    while (HeldCall *l_call = g_held) {
      g_held = l_call->next;
      free_held(l_call);
      ++l_count;
    }
    if (l_count == 0) return;
    printf("ERROR(monitor): %lu call%s of libmonitor.so came while no Kestrane monitor was "
           "loaded, and none was loaded later: %s dropped; load monitor.vpi (vvp -M DIR -m "
           "monitor) or libmonitor.so through cadpli\n",
           l_count, l_count == 1 ? "" : "s", l_count == 1 ? "it is" : "they are");
    fflush(stdout);
  }
} g_held_at_exit;

}  // namespace

void monitor_deliver_held(const monitor_copy *p_to) noexcept {
  if (!p_to || p_to->size < sizeof(monitor_copy) || p_to == &own_record()) return;
  // A copy that serves itself (it built its own unit table) stays so.
  if (!g_serving && !g_elsewhere && !ms.unit_tbl) g_elsewhere = p_to;
  deliver_held(p_to);
}

void hold_message(int p_add_newline, const char *p_unit, int p_tag, const char *p_format,
                  va_list p_args) {
  char *l_text = nullptr;
  bool l_ok = true;
  if (p_format) {
    // Without room on the stack the text is always the heap's, which the
    // held call keeps.
    l_text = format_text(nullptr, 0, p_format, p_args);
    l_ok = l_text != nullptr;
  }
  hold(HeldKind::kMessage, p_add_newline, p_unit, p_tag, 0, l_text, l_ok);
}

void hold_enables(const char *p_unit, int p_tag, int p_value) {
  hold(HeldKind::kEnables, 0, p_unit, p_tag, p_value, nullptr, true);
}

void hold_expect(const char *p_unit, int p_tag, int p_count, const char *p_text) {
  bool l_ok = true;
  char *l_text = copy_or_null(p_text, &l_ok);
  hold(HeldKind::kExpect, 0, p_unit, p_tag, p_count, l_text, l_ok);
}

void deliver_held_calls() {
  if (!g_serving) return;
  deliver_held(&own_record());
  dl_iterate_phdr(pull_held, const_cast<monitor_copy *>(&own_record()));
}

const monitor_copy *monitor_serving_copy() noexcept {
  return g_serving ? &own_record() : nullptr;
}

bool monitor_claim_process() {
  if (g_serving) return true;  // the same copy booted again
  if (!g_elsewhere) g_elsewhere = find_serving_copy();
  if (g_elsewhere) {
    io_printf("*** Kestrane monitor already loaded from %s; the copy in %s registers no tasks\n",
              g_elsewhere->file, own_file());
    return false;
  }
  g_serving = true;
  return true;
}

const monitor_copy *serving_entry_points() {
  if (g_serving) return &own_record();
  if (g_elsewhere) {
    if (g_held) deliver_held(g_elsewhere);
    return g_elsewhere;
  }
  // A copy that began to serve itself before any copy was booted stays so.
  if (ms.unit_tbl) return &own_record();
  // Simulators boot a copy as they load it, so a serving copy can only have
  // come with an object loaded since the last search: look again only then.
  // Until one is, this copy serves itself, or no one when it cannot reach
  // the simulator's TF routines.
  static unsigned long long l_loads_searched = 0;
  static bool l_searched = false;
  static const monitor_copy *l_until_found = nullptr;
  unsigned long long l_loads = loads_so_far();
  if (l_searched && l_loads != 0 && l_loads == l_loads_searched) return l_until_found;
  l_searched = true;
  l_loads_searched = l_loads;
  g_elsewhere = find_serving_copy();
  if (g_elsewhere) {
    if (g_held) deliver_held(g_elsewhere);
    return g_elsewhere;
  }
  l_until_found = host_tf_reachable() ? &own_record() : nullptr;
  return l_until_found;
}

bool serving_itself() { return g_serving || (!g_elsewhere && ms.unit_tbl); }

void say_no_monitor() {
  static bool l_said = false;
  if (l_said) return;
  l_said = true;
  printf("ERROR(monitor): a call reached libmonitor.so, but no Kestrane monitor is loaded: "
         "load monitor.vpi (vvp -M DIR -m monitor) or libmonitor.so through cadpli; "
         "the calls are ignored\n");
  fflush(stdout);
}

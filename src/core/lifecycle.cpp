// The end-of-run phases and the monitor's own end of the run.
//
// Invariant: each phase, and the list of what runs when the result changes
// late, holds each function at most once, in the order of registration;
// g_registered is true from the first successful request to the host on.
#include "core/lifecycle.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/host.h"
#include "core/signals.h"
#include "sinks/sinks.h"

namespace {

// A list of functions: a few in place, more on the heap. It lives for the
// whole run; a list that grew keeps its block to the end of the process.
constexpr size_t kInPlace = 8;

using EndFn = void (*)();

struct FnList {
  EndFn in_place[kInPlace];
  EndFn *more;  // NULL until the list outgrows in_place
  size_t count;
  size_t room;  // of more

  EndFn *fns() { return more ? more : in_place; }
  bool holds(EndFn p_fn) {
    for (size_t i = 0; i < count; ++i) {
      if (fns()[i] == p_fn) return true;
    }
    return false;
  }
  // Adds p_fn unless it is there; false when memory ran out for it (said
  // with one line).
  bool add(EndFn p_fn) {
    if (holds(p_fn)) return true;
    size_t l_room = more ? room : kInPlace;
    if (count == l_room) {
      auto *l_more = static_cast<EndFn *>(mon_malloc(sizeof(EndFn) * l_room * 2));
      if (!l_more) {
        out_printf("ERROR(monitor): Not enough memory to keep work for the end of the run\n");
        return false;
      }
      memcpy(l_more, fns(), sizeof(EndFn) * count);
      free(more);
      more = l_more;
      room = l_room * 2;
    }
    fns()[count++] = p_fn;
    return true;
  }
  void run() {
    for (size_t i = 0; i < count; ++i) fns()[i]();
  }
};

FnList g_phases[kNumEndPhases] = {};
FnList g_late = {};
bool g_registered = false;
int g_monitor_finish_status = 0;
void (*g_on_fault_end)() = nullptr;

void run_fault_end() {
  if (!g_on_fault_end) return;
  void (*l_fn)() = g_on_fault_end;
  g_on_fault_end = nullptr;  // a fault inside it ends the run without it
  l_fn();
  sinks_flush();
}

}  // namespace

bool need_end_of_run() {
  if (!g_registered) g_registered = host_at_end_of_simulation(monitor_end_of_run);
  return g_registered;
}

bool at_end_of_run(EndPhase p_phase, void (*p_fn)()) {
  if (!g_phases[p_phase].add(p_fn)) return false;
  return need_end_of_run();
}

void monitor_end_of_run() {
  // A signal that comes now cannot cut the work at the end short.
  signals_hold();
  if (host_simulator_end()) run_fault_end();
  for (int p = 0; p < kNumEndPhases; ++p) {
    if (p == kEndFlush) sinks_flush();
    g_phases[p].run();
  }
}

bool on_late_result(void (*p_fn)()) { return g_late.add(p_fn); }

void late_result_changed() { g_late.run(); }

void monitor_finished(int p_status) { g_monitor_finish_status = p_status; }

int monitor_finish_status() { return g_monitor_finish_status; }

void on_fault_end(void (*p_fn)()) { g_on_fault_end = p_fn; }

void say_out_of_memory(const char *p_what, ...) {
  // The caller's words are a short literal: the line's format is built on
  // the stack, and its values go in whole.
  char l_format[256];
  snprintf(l_format, sizeof l_format, "ERROR(monitor):Not enough memory %s\n", p_what);
  va_list l_args;
  va_start(l_args, p_what);
  out_vprintf(l_format, l_args);
  va_end(l_args);
}

void end_run_on_fault() {
  // The reason is out even if the process dies right after.
  sinks_flush();
  run_fault_end();
  if (g_monitor_finish_status == 0) {
    g_monitor_finish_status = kFinishByFault;
    host_set_exit_status(1);
  }
  tf_dofinish();
}
